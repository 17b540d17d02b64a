// The eleven calls of the card driver library, listed once. Everything that
// names them comes from this list: the declarations (card_library.hpp), the
// soft card's names, ordinals and call records, nuvhost's card library
// binding and trace, the allocation proof's link-time wrappers, and, read by
// the build (cmake/RizuzCardCalls.cmake), the Windows .def files, the plain
// card library's export list and the artifact checks.
//
// One call per line, for the build's sake:
//   CALL(name after "Dev", ordinal in CIF95DLL.dll, (ARG(type, name), ...))
// Every argument takes one 32-bit slot; the first is always the card number.
// A buffer is a void*; the soft card logs it only as null or not. At most
// eight arguments (RIZUZ_CARD_CALL_EACH below).
//
// Adding a card call: a line here, the code that makes the call in src/, and
// the soft card's answer in cards/soft/card_calls.cpp.
#pragma once

#include <cstdint>

// clang-format off
#define RIZUZ_CARD_CALLS(CALL, ARG) \
    CALL(OpenDriver, 1, (ARG(std::uint16_t, card))) \
    CALL(CloseDriver, 2, (ARG(std::uint16_t, card))) \
    CALL(GetBoardInfo, 3, (ARG(std::uint16_t, card), ARG(std::uint16_t, size), ARG(void*, reply))) \
    CALL(InitBoard, 4, (ARG(std::uint16_t, card), ARG(void*, reserved))) \
    CALL(ExitBoard, 5, (ARG(std::uint16_t, card))) \
    CALL(PutMessage, 8, (ARG(std::uint16_t, card), ARG(void*, message), ARG(std::uint32_t, timeout))) \
    CALL(GetMessage, 9, (ARG(std::uint16_t, card), ARG(std::uint16_t, size), ARG(void*, message), ARG(std::uint32_t, timeout))) \
    CALL(GetInfo, 12, (ARG(std::uint16_t, card), ARG(std::uint16_t, kind), ARG(std::uint16_t, size), ARG(void*, reply))) \
    CALL(ExchangeIO, 14, (ARG(std::uint16_t, card), ARG(std::uint16_t, sendOffset), ARG(std::uint16_t, sendSize), ARG(void*, sendData), ARG(std::uint16_t, receiveOffset), ARG(std::uint16_t, receiveSize), ARG(void*, receiveData), ARG(std::uint32_t, timeout))) \
    CALL(ReadSendData, 15, (ARG(std::uint16_t, card), ARG(std::uint16_t, offset), ARG(std::uint16_t, size), ARG(void*, buffer))) \
    CALL(SetHostState, 16, (ARG(std::uint16_t, card), ARG(std::uint16_t, mode), ARG(std::uint32_t, timeout)))
// clang-format on

// Helpers for the users of the list.
#define RIZUZ_CARD_CALL_UNPACK(...) __VA_ARGS__
// ARG as a parameter declaration, or as the name alone.
#define RIZUZ_CARD_CALL_PARAMETER(type, name) type name
#define RIZUZ_CARD_CALL_ARGUMENT(type, name) name
// ARG kept as a (type, name) pair, for a user that needs both the parameter
// declarations and the names (a call forwarded to another function):
//   Dev##call(RIZUZ_CARD_CALL_EACH(RIZUZ_CARD_CALL_PARAMETER, RIZUZ_CARD_CALL_UNPACK pairs))
#define RIZUZ_CARD_CALL_PAIR(type, name) (type, name)
#define RIZUZ_CARD_CALL_EACH(F, ...) RIZUZ_CARD_CALL_EACH_N(__VA_ARGS__, 8, 7, 6, 5, 4, 3, 2, 1, 0)(F, __VA_ARGS__)
#define RIZUZ_CARD_CALL_EACH_N(a1, a2, a3, a4, a5, a6, a7, a8, n, ...) RIZUZ_CARD_CALL_EACH_##n
#define RIZUZ_CARD_CALL_EACH_1(F, a) F a
#define RIZUZ_CARD_CALL_EACH_2(F, a, ...) F a, RIZUZ_CARD_CALL_EACH_1(F, __VA_ARGS__)
#define RIZUZ_CARD_CALL_EACH_3(F, a, ...) F a, RIZUZ_CARD_CALL_EACH_2(F, __VA_ARGS__)
#define RIZUZ_CARD_CALL_EACH_4(F, a, ...) F a, RIZUZ_CARD_CALL_EACH_3(F, __VA_ARGS__)
#define RIZUZ_CARD_CALL_EACH_5(F, a, ...) F a, RIZUZ_CARD_CALL_EACH_4(F, __VA_ARGS__)
#define RIZUZ_CARD_CALL_EACH_6(F, a, ...) F a, RIZUZ_CARD_CALL_EACH_5(F, __VA_ARGS__)
#define RIZUZ_CARD_CALL_EACH_7(F, a, ...) F a, RIZUZ_CARD_CALL_EACH_6(F, __VA_ARGS__)
#define RIZUZ_CARD_CALL_EACH_8(F, a, ...) F a, RIZUZ_CARD_CALL_EACH_7(F, __VA_ARGS__)
// The parameter list and the argument list of a call whose list was expanded with RIZUZ_CARD_CALL_PAIR.
#define RIZUZ_CARD_CALL_PARAMETERS(pairs) \
    (RIZUZ_CARD_CALL_EACH(RIZUZ_CARD_CALL_PARAMETER, RIZUZ_CARD_CALL_UNPACK pairs))
#define RIZUZ_CARD_CALL_ARGUMENTS(pairs) (RIZUZ_CARD_CALL_EACH(RIZUZ_CARD_CALL_ARGUMENT, RIZUZ_CARD_CALL_UNPACK pairs))

// Each call's ordinal by name: rizuz::kOrdinalOfExchangeIO is 14.
namespace rizuz {
#define RIZUZ_CARD_CALL_ORDINAL_OF(call, ordinal, parameters) kOrdinalOf##call = ordinal,
enum CardCallOrdinal : std::uint16_t { RIZUZ_CARD_CALLS(RIZUZ_CARD_CALL_ORDINAL_OF, RIZUZ_CARD_CALL_ARGUMENT) };
#undef RIZUZ_CARD_CALL_ORDINAL_OF
}  // namespace rizuz
