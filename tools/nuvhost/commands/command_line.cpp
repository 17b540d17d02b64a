#include "commands/command_line.hpp"

#include <string_view>
#include <utility>

#include "shared/text.hpp"

namespace nuvhost {

namespace {

// One option as the command line spells it, and the field of CommandLine it fills:
// a flag, a text, or a whole number.
struct OptionSpelling {
    const char* name;
    Option option;
    bool CommandLine::*flag = nullptr;
    std::optional<std::string> CommandLine::*text = nullptr;
    std::optional<std::int32_t> CommandLine::*number = nullptr;
};

constexpr OptionSpelling kOptionTable[] = {
    {"--help", Option::Help, &CommandLine::help},
    {"-h", Option::Help, &CommandLine::help},
    {"--version", Option::Version, &CommandLine::version},
    {"--trace", Option::Trace, &CommandLine::trace},
    {"--driver", Option::Driver, nullptr, &CommandLine::driver},
    {"--card", Option::Card, nullptr, &CommandLine::card},
    {"--instance", Option::Instance, nullptr, nullptr, &CommandLine::instance},
    {"--dir", Option::Dir, nullptr, &CommandLine::dir},
    {"--type", Option::Type, nullptr, &CommandLine::type},
    {"--block", Option::Block, nullptr, nullptr, &CommandLine::block},
    {"--bytes", Option::Bytes, nullptr, &CommandLine::bytes},
    {"--gsd", Option::Gsd, nullptr, &CommandLine::gsd},
    {"--modules", Option::Modules, nullptr, &CommandLine::modules},
    {"--gates", Option::Gates, nullptr, &CommandLine::gates},
    {"--every", Option::Every, nullptr, nullptr, &CommandLine::every},
    {"--format", Option::Format, nullptr, &CommandLine::format},
    {"--junit", Option::Junit, nullptr, &CommandLine::junit},
    {"--area-size", Option::AreaSize, nullptr, nullptr, &CommandLine::areaSize},
    {"--map", Option::Map, nullptr, &CommandLine::map},
    {"--warnings-as-errors", Option::WarningsAsErrors, &CommandLine::warningsAsErrors},
    {"--repetitions", Option::Repetitions, nullptr, nullptr, &CommandLine::repetitions},
};

const OptionSpelling* Find(std::string_view name) {
    for (const OptionSpelling& spelling : kOptionTable) {
        if (name == spelling.name) return &spelling;
    }
    return nullptr;
}

// The option's value: after '=' in the same word, or the next word.
bool TakeValue(int argc, const char* const* argv, int& i, std::string_view option, std::string_view inlineValue,
               bool hasInlineValue, std::string& value, std::string& error) {
    if (hasInlineValue) {
        value = std::string(inlineValue);
        return true;
    }
    if (i + 1 >= argc) {
        error = "option " + std::string(option) + " needs a value";
        return false;
    }
    value = argv[++i];
    return true;
}

}  // namespace

bool ParseCommandLine(int argc, const char* const* argv, CommandLine& line, std::string& error) {
    line = CommandLine{};
    error.clear();
    // The first error is the one reported; the rest of the line is still read,
    // so that a report asked for with --format json or --junit carries it.
    const auto failed = [&error](std::string message) {
        if (error.empty()) error = std::move(message);
    };
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (optionsEnded || arg == "-" || arg.size() < 2 || arg[0] != '-') {
            if (line.command.empty()) {
                line.command = std::string(arg);
            } else {
                line.arguments.emplace_back(arg);
            }
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        const auto equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        const OptionSpelling* spelling = Find(name);
        if (spelling == nullptr) {
            failed("unknown option " + std::string(arg));
            continue;
        }
        if (spelling->flag != nullptr && equals != std::string_view::npos) {
            failed("option " + std::string(name) + " takes no value");
            continue;
        }
        line.given |= Bit(spelling->option);
        if (spelling->flag != nullptr) {
            line.*spelling->flag = true;
            continue;
        }
        std::string value, missing;
        const std::string_view inlineValue = equals == std::string_view::npos ? "" : arg.substr(equals + 1);
        if (!TakeValue(argc, argv, i, name, inlineValue, equals != std::string_view::npos, value, missing)) {
            failed(missing);
            continue;
        }
        if (spelling->text != nullptr) {
            line.*spelling->text = value;
            continue;
        }
        const auto number = ParseInteger(value);
        if (!number || *number < INT32_MIN || *number > INT32_MAX) {
            failed("option " + std::string(name) + " takes a whole number, not '" + value + "'");
            continue;
        }
        line.*spelling->number = static_cast<std::int32_t>(*number);
    }
    return error.empty();
}

const char* OptionName(Option option) {
    for (const OptionSpelling& spelling : kOptionTable) {
        if (spelling.option == option) return spelling.name;
    }
    return "?";
}

}  // namespace nuvhost
