#include "scenario/byte_order_hint.hpp"

#include <cstdio>
#include <vector>

#include "common/host_value.hpp"
#include "data/conversions.hpp"

namespace nuvhost {

namespace hv = rizuz::host_value;

namespace {

struct Setting {
    bool swap;
    bool convert;
};

// Element bytes on the card and whether they are a float, for the shapes a wrong setting shows in.
bool Layout(const ValueShape& shape, unsigned& size, bool& isFloat) {
    isFloat = false;
    switch (shape.format) {
        case Format::Signed16:
        case Format::Unsigned16: size = 2; return true;
        case Format::Signed32:
        case Format::Unsigned32: size = 4; return true;
        case Format::Float:
            size = 4;
            isFloat = true;
            return true;
        case Format::Block:
            switch (shape.element) {
                case Element::Signed16:
                case Element::Unsigned16: size = 2; return true;
                case Element::Signed32:
                case Element::Unsigned32: size = 4; return true;
                case Element::Float:
                    size = 4;
                    isFloat = true;
                    return true;
                default: return false;
            }
        default: return false;
    }
}

// The host's buffer as the driver would fill it from these card bytes with this setting.
std::vector<std::uint8_t> AsRead(const ValueShape& shape, std::span<const std::uint8_t> card, unsigned size,
                                 bool isFloat, Setting setting) {
    std::vector<std::uint8_t> buffer(BufferSize(shape), 0);
    const bool single = shape.format != Format::Block;
    for (std::size_t at = 0, k = 0; at + size <= card.size(); at += size, ++k) {
        if (size == 2) {
            const std::uint16_t value = rizuz::LoadCard16(card.data() + at, setting.swap);
            if (single) {
                hv::StoreWord(buffer.data(), hv::kW1, value);
            } else {
                hv::StoreWord(buffer.data() + 2 * k, 0, value);
            }
        } else {
            std::uint32_t value = rizuz::LoadCard32(card.data() + at, setting.swap);
            if (isFloat && setting.convert) value = rizuz::SiemensToIeee(value);
            hv::Store32(buffer.data() + (single ? 0 : 4 * k), value);
        }
        if (single) break;
    }
    return buffer;
}

// "SWAP = 1 and CONVERT = 0": the keys of `setting` that differ from `now`.
std::string Keys(Setting setting, Setting now, bool isFloat) {
    std::string keys;
    if (setting.swap != now.swap) keys = "SWAP = " + std::to_string(setting.swap);
    if (isFloat && setting.convert != now.convert) {
        keys += (keys.empty() ? "" : " and ") + std::string("CONVERT = ") + std::to_string(setting.convert);
    }
    return keys;
}

// "Motorola byte order, Siemens floats".
std::string Meaning(Setting setting, Setting now, bool isFloat) {
    std::string what;
    if (setting.swap != now.swap) what = setting.swap ? "Motorola byte order" : "Intel byte order";
    if (isFloat && setting.convert != now.convert) {
        what += (what.empty() ? "" : ", ") + std::string(setting.convert ? "Siemens floats" : "IEEE floats");
    }
    return what;
}

}  // namespace

std::string InitFileName(std::int32_t instance) {
    char name[32];
    std::snprintf(name, sizeof name, "RIZUZ%02d.INT", static_cast<int>(instance));
    return name;
}

std::string ByteOrderHint(const ValueShape& shape, const CardReading& reading, const Value& expected, double tolerance,
                          const InitFileRead& initFile) {
    unsigned size = 0;
    bool isFloat = false;
    if (!Layout(shape, size, isFloat) || reading.bytes.size() < size) return {};
    const Setting now{reading.swap, reading.convert};
    const Setting settings[] = {{!now.swap, now.convert}, {now.swap, !now.convert}, {!now.swap, !now.convert}};
    for (const Setting setting : settings) {
        if (!isFloat && setting.convert != now.convert) continue;
        const Value value = Decode(shape, AsRead(shape, reading.bytes, size, isFloat, setting));
        if (!Matches(expected, value, tolerance)) continue;
        const std::string keys = Keys(setting, now, isFloat);
        return "with " + keys + " (" + Meaning(setting, now, isFloat) + ") the value would be " + Show(shape, value) +
               ": " + SettingAdvice(initFile, setting.swap != now.swap, setting.convert != now.convert, keys);
    }
    return {};
}

}  // namespace nuvhost
