/*
 * Runs the probe: it fixes a UTF-8 locale, raises the descriptor limit and looks up the command
 * named by the first argument in the registry filled by each file's Registration. It then builds a
 * widget or a core Qt application as that command needs, and returns the command's exit code for
 * the remaining arguments.
 */
#include "Probe.h"

#include "Core/Files/DescriptorLimit.h"

#include <QApplication>
#include <QCoreApplication>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <langinfo.h>
#include <memory>

namespace Probe {

// A function-local static exists on first call, so Registration constructors in other files can
// fill it during static initialisation whatever their order.
std::map<std::string, Command> &commands()
{
    static std::map<std::string, Command> all;
    return all;
}

int fail(const std::string &message)
{
    std::fprintf(stderr, "%s\n", message.c_str());
    return 1;
}

} // namespace Probe

int main(int argc, char **argv)
{
    // Falls back to C.UTF-8 when the environment's locale cannot be set or its codeset is not
    // UTF-8.
    if (std::setlocale(LC_ALL, "") == nullptr || std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0)
        std::setlocale(LC_ALL, "C.UTF-8");
    raiseDescriptorLimit();
    const auto &commands = Probe::commands();
    // A missing or unknown command lists every registered usage and returns 2, distinct from a
    // command's failure code 1.
    if (argc < 2 || commands.count(argv[1]) == 0) {
        std::fprintf(stderr, "usage: quillfern-probe COMMAND ...\n");
        for (const auto &[name, command] : commands)
            std::fprintf(stderr, "  %s %s\n", name.c_str(), command.usage.c_str());
        return 2;
    }
    std::unique_ptr<QCoreApplication> app;
    // The platform variable must be set before QApplication is constructed, since construction
    // loads the platform plugin; a value already set is kept.
    if (commands.at(argv[1]).needs == Probe::Needs::widgets) {
        // Pages are shown offscreen: the probe needs no display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setOrganizationName(QStringLiteral("Quillfern"));
    QCoreApplication::setApplicationName(QStringLiteral("Quillfern"));

    // Skips the program name and the command name.
    std::vector<std::string> arguments(argv + 2, argv + argc);
    return commands.at(argv[1]).run(arguments);
}
