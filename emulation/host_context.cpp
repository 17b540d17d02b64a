/*
 * Pairs a driver's NuvMain entry with a zeroed context block in a Guarded buffer and sends each
 * request with that block, the function number, the instance and the caller's parameter record;
 * Allocate replaces the block and Clear zeroes it again.
 */
#include "emulation/host_context.hpp"

#include <cstring>

namespace emulation {

HostContext::HostContext(NuvMainEntry entry, std::size_t size) : entry_(entry) { Allocate(size); }

void HostContext::Allocate(std::size_t size) { block_ = std::make_unique<Guarded>(size); }

void HostContext::Clear() { std::memset(block_->data(), 0, block_->size()); }

rizuz::DriverContext* HostContext::context() {
    // A zero-byte block still has a data() pointer, which points at its trailing guard zone, so it
    // is handed over as null instead.
    if (block_->size() == 0) return nullptr;
    return reinterpret_cast<rizuz::DriverContext*>(block_->data());
}

const rizuz::DriverContext* HostContext::context() const {
    if (block_->size() == 0) return nullptr;
    return reinterpret_cast<const rizuz::DriverContext*>(block_->data());
}

rizuz::NuvResult HostContext::Call(std::uint32_t function, void* params, std::int32_t instance) {
    rizuz::DriverRequest request{context(), function, instance, 0, params};
    return entry_(&request);
}

}  // namespace emulation
