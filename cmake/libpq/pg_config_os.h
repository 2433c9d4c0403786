/* libpq's pg_config_os.h for MinGW-w64: PostgreSQL's own header for Windows,
 * which configure would copy here. */
#include "port/win32.h"
