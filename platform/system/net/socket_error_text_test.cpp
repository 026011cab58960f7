// The socket layer's Winsock numbers each have their message text, so a
// failed socket call is never reported as "code: " with nothing after it.
#include <gtest/gtest.h>

#include "platform/base/error_texts.h"
#include "platform/system/net/socket.h"

namespace {

TEST(ErrorTexts, EveryWinsockCodeTheSocketLayerSetsHasAText) {
    for (int err = 1; err < 300; ++err) {
        const int code = wsa_error_from_errno(err);
        if (code >= 10000) {
            EXPECT_FALSE(win32_error_text(static_cast<DWORD>(code)).IsEmpty()) << "errno " << err;
        }
    }
    EXPECT_FALSE(win32_error_text(WSAEDISCON).IsEmpty());
}

}  // namespace
