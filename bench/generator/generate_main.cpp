// tovalune-generate FILE [ROWS [SUPPLIERS [SEED]]]
// Writes a benchmark database and prints how long it took.
#include "datagenerator.h"
#include "platform/dataaccess/apperror.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

// Arguments are checked and converted before generate() is called, since that call replaces the
// file at the given path: a bad count or number ends with exit code 2 and leaves the file alone.
// An AppError from the generator gives 3, success 0. Options that are not given keep the defaults
// of DataGenerator::Options.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2 || args.size() > 5) {
        std::fprintf(stderr,
                     "Utilização: tovalune-generate FICHEIRO [LINHAS [FORNECEDORES [SEMENTE]]]\n");
        return 2;
    }
    DataGenerator::Options options;
    bool ok = true;
    if (args.size() > 2)
        options.rows = args[2].toLongLong(&ok);
    // Each conversion overwrites ok, so a later number is read only while the earlier ones were
    // valid; otherwise "abc 500" would end with ok true.
    if (ok && args.size() > 3)
        options.suppliers = args[3].toInt(&ok);
    if (ok && args.size() > 4)
        options.seed = args[4].toULongLong(&ok);
    if (!ok) {
        std::fprintf(stderr, "tovalune-generate: número inválido\n");
        return 2;
    }
    try {
        const DataGenerator::Result r = DataGenerator::generate(args[1], options);
        std::printf("%lld linhas, %d fornecedores em %.2f s\n", static_cast<long long>(r.rows),
                    r.suppliers, r.seconds);
        return 0;
    } catch (const AppError& e) {
        std::fprintf(stderr, "tovalune-generate: erro %d: %s\n", e.number(),
                     e.description().toLocal8Bit().constData());
        return 3;
    }
}
