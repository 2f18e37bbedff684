#pragma once

#include <QByteArray>
#include <QString>
#include <QTest>

// Reference files in tests/data, compared with what the code writes now.
//
// A long one-line text (an SQL statement) is stored one clause a line: the
// file has a line break before each clause that the text itself does not
// have, and the comparison takes out exactly those breaks, so the text is
// still compared character for character. A mismatch reports the first
// stored line that differs, not the two texts whole.
//
// With TOVALUNE_UPDATE_GOLDEN=1 in the environment the files are written from
// the current output instead of compared. Without it a missing file fails.
namespace Golden {

enum class Layout
{
    AsIs,       // the file holds the text as it is (CSV: already a row a line)
    SqlClauses, // a line break before each clause of a one-line statement, and at the end
};

// The text as the file stores it.
QByteArray stored(const QByteArray& text, Layout layout);
// The text a stored file holds: the layout's line breaks taken out.
QByteArray unstored(const QByteArray& file, Layout layout);

// Empty when `actual` is the text the reference file `name` holds; otherwise
// what differs. In update mode writes the file and returns empty.
QString mismatch(const QString& name, const QByteArray& actual, Layout layout);

} // namespace Golden

// Fails the test function unless `actual` matches the reference file `name`.
#define TOVALUNE_COMPARE_GOLDEN(actual, name, layout)                                              \
    do {                                                                                           \
        const QString goldenMismatch_ = Golden::mismatch((name), (actual), (layout));              \
        QVERIFY2(goldenMismatch_.isEmpty(), qPrintable(goldenMismatch_));                          \
    } while (false)
