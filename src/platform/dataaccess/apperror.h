#pragma once

#include <QString>
#include <exception>

// The one error type of the program: a number and a description, as the
// standard error report shows them. Database errors carry the native code and text.
// The number is never 0 (an error without one gets Unspecified), and the
// description never holds raw control characters (MessageText::shown).
class AppError : public std::exception
{
public:
    AppError(int number, QString description);

    int number() const noexcept { return m_number; }
    const QString& description() const noexcept { return m_description; }
    const char* what() const noexcept override { return m_what.constData(); }

    // Error numbers of our own, for failures that have no native code.
    enum Code : int
    {
        ItemNotFound = 3265,            // a field or item name that does not exist
        ObjectClosed = 3704,            // an operation on a closed recordset or connection
        NoCurrentRecord = 3021,         // EOF or BOF is true
        InvalidArgument = 5,            // invalid procedure call or argument
        Overflow = 6,                   // an amount outside the Currency range
        TypeMismatch = 13,              // a value that is not of the field's type
        Cancelled = 18,                 // the user gave up (the completion dialog's "Cancelar")
        FileExists = 58,                // a file that is not to be replaced is there already
        FileError = 75,                 // path/file access error (the description names the cause)
        BadFileFormat = 321,            // a file that is not what it should be (a configuration)
        ConnectionFailed = -2147467259, // the generic provider failure code
        Unspecified = ConnectionFailed, // what an error reported as number 0 becomes
    };

private:
    int m_number;
    QString m_description;
    QByteArray m_what;
};
