/*
 * Builds the run-time errors: the constructor stores the parts and composes the what() text once,
 * and the factory functions fix number and wording for the standard cases, leaving the source
 * empty.
 */
#include "error.h"

namespace platform {

// Members are initialised in declaration order, so m_what must stay declared after m_description:
// it reads the member because the parameter has been moved from by then. Keeping the bytes lets
// what() return a pointer that lives as long as the error. Number 13 gives "13: Type mismatch".
Error::Error(std::int32_t number, QString description, QString source)
    : m_number(number)
    , m_description(std::move(description))
    , m_source(std::move(source))
    , m_what(QString(QString::number(number) + QLatin1String(": ") + m_description).toUtf8())
{
}

Error Error::invalidProcedureCall() { return Error(5, QStringLiteral("Invalid procedure call or argument")); }
Error Error::overflow() { return Error(6, QStringLiteral("Overflow")); }
Error Error::outOfMemory() { return Error(7, QStringLiteral("Out of memory")); }
Error Error::typeMismatch() { return Error(13, QStringLiteral("Type mismatch")); }
Error Error::objectNotSet() { return Error(91, QStringLiteral("Object variable or With block variable not set")); }
Error Error::invalidUseOfNull() { return Error(94, QStringLiteral("Invalid use of Null")); }
Error Error::noSuchArrayElement(int index)
{
    return Error(340, QStringLiteral("Control array element '%1' doesn't exist").arg(index));
}
Error Error::invalidPropertyValue() { return Error(380, QStringLiteral("Invalid property value")); }
Error Error::invalidPropertyArrayIndex() { return Error(381, QStringLiteral("Invalid property array index")); }
Error Error::objectRequired() { return Error(424, QStringLiteral("Object required")); }
Error Error::notSupported() { return Error(438, QStringLiteral("Object doesn't support this property or method")); }
// From here on the numbers exceed 32767 and no longer fit a signed 16-bit integer.
Error Error::indexOutOfBounds() { return Error(35600, QStringLiteral("Index out of bounds")); }
Error Error::elementNotFound() { return Error(35601, QStringLiteral("Element not found")); }
Error Error::keyNotUnique() { return Error(35602, QStringLiteral("Key is not unique in collection")); }

} // namespace platform
