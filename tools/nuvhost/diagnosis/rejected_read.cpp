#include "diagnosis/rejected_read.hpp"

#include <algorithm>
#include <string>

namespace nuvhost {

bool DiagReadRejected(std::int32_t result, const std::vector<HostMessage>& messages) {
    // A failed library call ends the read at once with result 2; only the
    // answer checks go on to the third attempt, numbered 2.
    return result == 0 && std::any_of(messages.begin(), messages.end(), [](const HostMessage& m) {
               return m.text.find("ReadDiags() DDLM_Slave_Diag") != std::string::npos &&
                      m.text.find("retry 2") != std::string::npos;
           });
}

}  // namespace nuvhost
