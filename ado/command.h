#pragma once

#include "connection.h"

#include "platform/variant.h"

#include <QString>

#include <memory>
#include <vector>

namespace ado {

// A statement with positional parameters ("?"), bound in order. A parameter is bound
// as a number (Integer, Long, Double, Currency, Boolean) or as text (String); it never
// becomes part of the statement text.
class Command {
public:
    static std::shared_ptr<Command> create();

    ConnectionPtr ActiveConnection() const { return m_connection; }
    void setActiveConnection(ConnectionPtr connection) { m_connection = std::move(connection); }
    const QString& CommandText() const { return m_text; }
    void setCommandText(const QString& text) { m_text = text; }

    void appendParameter(const platform::Variant& value) { m_parameters.push_back(value); }
    const std::vector<platform::Variant>& Parameters() const { return m_parameters; }
    void clearParameters() { m_parameters.clear(); }

private:
    Command() = default;
    ConnectionPtr m_connection;
    QString m_text;
    std::vector<platform::Variant> m_parameters;
};

using CommandPtr = std::shared_ptr<Command>;

} // namespace ado
