#pragma once

#include <QString>
#include <stdexcept>

// Writing functions report failures by throwing one of these; every window and socket handler
// catches TKordvexError and shows its text, so nothing escapes into the event loop.
class TKordvexError : public std::runtime_error
{
public:
    explicit TKordvexError(const QString &text)
        : std::runtime_error(text.toStdString())
        , m_text(text)
    {}
    QString Text() const { return m_text; }

private:
    QString m_text;
};

// A text that is not the number, date or time it should be.
class TConversionError : public TKordvexError
{
public:
    using TKordvexError::TKordvexError;
};

// A database statement failed, or a record was refused.
class TStoreError : public TKordvexError
{
public:
    using TKordvexError::TKordvexError;
};
