#pragma once

#include <QString>

#include <cstdint>
#include <exception>

namespace platform {

// A run-time error of the hosting environment: its number, description and source.
class Error : public std::exception {
public:
    Error(std::int32_t number, QString description, QString source = {});

    std::int32_t number() const noexcept { return m_number; }
    const QString& description() const noexcept { return m_description; }
    const QString& source() const noexcept { return m_source; }
    const char* what() const noexcept override { return m_what.constData(); }

    // The environment's standard errors, with their standard descriptions.
    static Error invalidProcedureCall();   // 5 "Invalid procedure call or argument"
    static Error overflow();               // 6 "Overflow"
    static Error typeMismatch();           // 13 "Type mismatch"
    static Error objectNotSet();           // 91 "Object variable or With block variable not set"
    static Error invalidUseOfNull();       // 94 "Invalid use of Null"
    static Error objectRequired();         // 424 "Object required"
    static Error notSupported();           // 438 "Object doesn't support this property or method"

private:
    std::int32_t m_number;
    QString m_description;
    QString m_source;
    QByteArray m_what;
};

} // namespace platform
