// One driver instance as the host keeps it: the context block the host
// allocates in the size the driver announces, and requests made through the
// driver's entry point with that block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "emulation/guarded.hpp"
#include "rizuz/platform.hpp"
#include "rizuz/records.hpp"

namespace emulation {

// NuvMain's type: the tests hand over the NuvMain they link, nuvhost the one
// it loaded from the driver file.
using NuvMainEntry = rizuz::NuvResult(RIZUZ_STDCALL*)(rizuz::DriverRequest*);

class HostContext {
public:
    // A zeroed block of `size` bytes (the announced kContextSize unless told
    // otherwise) between guard zones; a size of 0 hands the driver a null context.
    explicit HostContext(NuvMainEntry entry, std::size_t size = static_cast<std::size_t>(rizuz::kContextSize));

    // A new zeroed block of `size` bytes; the old one is gone.
    void Allocate(std::size_t size);
    void Clear();

    // The block as the driver sees it; null when it has no bytes.
    rizuz::DriverContext* context();
    const rizuz::DriverContext* context() const;
    std::uint8_t* bytes() { return block_->data(); }
    std::size_t size() const { return block_->size(); }
    // No byte around the block was touched.
    bool Intact() const { return block_->Intact(); }

    rizuz::NuvResult Call(std::uint32_t function, void* params, std::int32_t instance = 1);

private:
    NuvMainEntry entry_;
    std::unique_ptr<Guarded> block_;
};

}  // namespace emulation
