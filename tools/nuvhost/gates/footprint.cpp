#include "gates/footprint.hpp"

#include <string>

#include "address/string_length.hpp"
#include "rizuz/memory_type.hpp"
#include "rizuz/records.hpp"

namespace nuvhost {

Footprint FootprintOf(const Definition& d) {
    const rizuz::GateLocator& l = d.locator;
    Footprint f;
    const std::uint32_t count = d.block && d.gateTypeOrCount > 0 ? static_cast<std::uint32_t>(d.gateTypeOrCount) : 1u;
    if (l.typeWord == rizuz::kDiagTypeWord) {
        f.area = 'D';
        f.first = static_cast<std::uint32_t>(l.offset);
        f.size = count;
        f.bit = d.block ? -1 : l.bit;
        f.slave = l.slave;
        return f;
    }
    f.area = rizuz::AreaOf(l.typeWord);
    f.memoryType = rizuz::MemoryTypeOf(l.typeWord);
    f.first = static_cast<std::uint32_t>(l.offset) * rizuz::OffsetUnitOf(l.width);
    f.string = rizuz::IsStringGateAddress(d.address.c_str());
    if (f.string) {
        std::uint32_t length = 0;
        f.size = rizuz::StringGateLength(d.address.c_str(), length) ? length : 0;
    } else {
        f.size = rizuz::TypeSizeOf(f.memoryType) * count;
    }
    f.written = f.area == 'S' ? f.size : 0;
    const bool hasBit = l.bit >= 0 && l.bit != kUntouched;
    if (d.block && hasBit && rizuz::TypeSizeOf(f.memoryType) == 2 && f.area == 'S') {
        f.written = count / 8;  // a bit block is written packed, 16 values to a word
    } else if (!d.block && hasBit && f.memoryType != rizuz::kBool) {
        f.bit = l.bit;  // read-modify-write of one bit; a BOOL gate's bit number is ignored
    }
    return f;
}

}  // namespace nuvhost
