#include "error.h"

namespace platform {

Error::Error(std::int32_t number, QString description, QString source)
    : m_number(number)
    , m_description(std::move(description))
    , m_source(std::move(source))
    , m_what(QString(QString::number(number) + QLatin1String(": ") + m_description).toUtf8())
{
}

Error Error::invalidProcedureCall() { return Error(5, QStringLiteral("Invalid procedure call or argument")); }
Error Error::overflow() { return Error(6, QStringLiteral("Overflow")); }
Error Error::typeMismatch() { return Error(13, QStringLiteral("Type mismatch")); }
Error Error::objectNotSet() { return Error(91, QStringLiteral("Object variable or With block variable not set")); }
Error Error::invalidUseOfNull() { return Error(94, QStringLiteral("Invalid use of Null")); }
Error Error::objectRequired() { return Error(424, QStringLiteral("Object required")); }
Error Error::notSupported() { return Error(438, QStringLiteral("Object doesn't support this property or method")); }

} // namespace platform
