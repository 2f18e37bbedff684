// An ODBC driver for tests: Debian's SQLite ODBC driver with its StepAPI
// option on, so that rows are stepped out of the engine as they are fetched,
// as SQL Server's drivers hand them over, instead of being read whole at
// execution. Only the connection call is its own: it appends the option to
// the connection text; every other entry point the driver manager looks up
// resolves to the SQLite driver, which this module is linked against.

#include <sql.h>
#include <sqlext.h>

#include <dlfcn.h>

#include <cstring>
#include <string>

extern "C" SQLRETURN SQL_API SQLDriverConnect(SQLHDBC dbc, SQLHWND window, SQLCHAR* in,
                                              SQLSMALLINT inLength, SQLCHAR* out,
                                              SQLSMALLINT outMax, SQLSMALLINT* outLength,
                                              SQLUSMALLINT completion)
{
    using Connect = SQLRETURN (*)(SQLHDBC, SQLHWND, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT,
                                  SQLSMALLINT*, SQLUSMALLINT);
    // Already loaded as this module's dependency; its own entry point, not ours.
    void* sqlite = dlopen(TOVALUNE_SQLITE_ODBC_SONAME, RTLD_NOW | RTLD_NOLOAD);
    const auto connect =
        sqlite ? reinterpret_cast<Connect>(dlsym(sqlite, "SQLDriverConnect")) : nullptr;
    if (!connect) {
        if (sqlite)
            dlclose(sqlite);
        return SQL_ERROR;
    }
    // A length given may count the terminating nul (unixODBC's own
    // conversion of a wide text does).
    const char* text = reinterpret_cast<const char*>(in);
    std::string connection = inLength == SQL_NTS
                                 ? std::string(text)
                                 : std::string(text, strnlen(text, size_t(inLength)));
    connection += ";StepAPI=1";
    const SQLRETURN result = connect(dbc, window, reinterpret_cast<SQLCHAR*>(connection.data()),
                                     SQL_NTS, out, outMax, outLength, completion);
    dlclose(sqlite);
    return result;
}
