/*
 * Hands out commands only as shared pointers, the constructor being private.
 */
#include "command.h"

namespace ado {

std::shared_ptr<Command> Command::create()
{
    return std::shared_ptr<Command>(new Command());
}

} // namespace ado
