#include "typelib/korvanetypelib.h"

#include <cstdio>

// korvane-typelib: writes the KORVANE interface definition to standard output.
int main()
{
    const QByteArray text = korvane::typelib::describe().toUtf8();
    std::fwrite(text.constData(), 1, std::size_t(text.size()), stdout);
    return 0;
}
