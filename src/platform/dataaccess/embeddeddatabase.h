#pragma once

#include <QString>

// The embedded demonstration database: an SQLite file built from the
// catalogue script (schema, indexes and data whose dates are relative to the
// day it is built).
namespace EmbeddedDatabase {

// Runs the catalogue script into a new file and moves it to target, replacing
// any older one only once the build succeeded. Throws AppError.
void build(const QString& catalogueFile, const QString& targetFile);

// Runs an SQL script on a new or existing SQLite file opened for writing.
// For builders of test and benchmark databases only; the program itself
// never writes to a database it reports on.
void runScript(const QString& databaseFile, const QByteArray& script);

} // namespace EmbeddedDatabase
