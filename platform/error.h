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
    static Error outOfMemory();            // 7 "Out of memory"
    static Error typeMismatch();           // 13 "Type mismatch"
    static Error objectNotSet();           // 91 "Object variable or With block variable not set"
    static Error invalidUseOfNull();       // 94 "Invalid use of Null"
    static Error noSuchArrayElement(int index); // 340 "Control array element 'n' doesn't exist"
    static Error invalidPropertyValue();   // 380 "Invalid property value"
    static Error invalidPropertyArrayIndex(); // 381 "Invalid property array index"
    static Error objectRequired();         // 424 "Object required"
    static Error notSupported();           // 438 "Object doesn't support this property or method"
    // The collections of the common controls (buttons, pictures, list items).
    static Error indexOutOfBounds();       // 35600 "Index out of bounds"
    static Error elementNotFound();        // 35601 "Element not found"
    static Error keyNotUnique();           // 35602 "Key is not unique in collection"

private:
    std::int32_t m_number;
    QString m_description;
    QString m_source;
    QByteArray m_what;
};

} // namespace platform
