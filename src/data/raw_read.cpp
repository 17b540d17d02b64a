// Function 17: plain bytes of the input area, or read back from the output
// area, into the host's byte buffer.
#include <cstring>

#include "data/exchange_image.hpp"
#include "data/raw_area.hpp"
#include "data/transfer_checks.hpp"
#include "entry/handlers.hpp"
#include "lifecycle/start_board.hpp"

namespace rizuz {

NuvResult RawRead(const DriverRequest& request) {
    auto& io = *static_cast<GateIo*>(request.params);
    DriverContext& context = *request.context;
    // A count of 0 reads nothing, as any exchange of count 0 does; only a
    // negative count is refused.
    if (!AdmitTransfer("RawRead", io.count, 1, 0)) return kRefused;
    if (!BoardReady(request)) return kFailed;

    // The host's selector is replaced for good: a second call with the same
    // record reads the output area unless the host sets 'I' again.
    io.locator.typeWord = MakeTypeWord(kRawElementType, io.locator.typeWord == kInputSelector ? 'R' : 'S');
    io.locator.width = kRawWidth;
    const NuvResult result = ExchangeImage(0, io, context);
    if (result != kDone) return result;
    std::memcpy(io.value, context.receiveBuffer, static_cast<std::size_t>(io.count));
    return kDone;
}

}  // namespace rizuz
