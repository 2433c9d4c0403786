/* libpq's pg_config_ext.h for MinGW-w64 (see pg_config.h.in). */
#define PG_INT64_TYPE long long int
