/* libpq's pg_config_paths.h for MinGW-w64: configure's defaults. libpq reads
 * SYSCONFDIR only for pg_service.conf when PGSYSCONFDIR is unset, and
 * LOCALEDIR not at all (no NLS). */
#define PGBINDIR "/usr/local/pgsql/bin"
#define PGSHAREDIR "/usr/local/pgsql/share"
#define SYSCONFDIR "/usr/local/pgsql/etc"
#define INCLUDEDIR "/usr/local/pgsql/include"
#define PKGINCLUDEDIR "/usr/local/pgsql/include"
#define INCLUDEDIRSERVER "/usr/local/pgsql/include/server"
#define LIBDIR "/usr/local/pgsql/lib"
#define PKGLIBDIR "/usr/local/pgsql/lib"
#define LOCALEDIR "/usr/local/pgsql/share/locale"
#define DOCDIR "/usr/local/pgsql/share/doc/"
#define HTMLDIR "/usr/local/pgsql/share/doc/"
#define MANDIR "/usr/local/pgsql/share/man"
