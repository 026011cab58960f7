#include "modules/calibration/kp_thread.h"

#include <utility>

#include "host/codepage.h"
#include "modules/calibration/kp_engine.h"
#include "modules/calibration/kp_link.h"
#include "platform/base/logger.h"
#include "platform/settings/board_table.h"

KpThread::KpThread(CommDev* device, KpEngine* engine) : CommThreadStreamed<char>(device), engine_(engine) {}

KpThread::~KpThread() {
    // Run uses the copies: the worker ends before they go.
    RequestStop();
    Stop();
}

void KpThread::SendReply(char status, const std::string& payload) {
    const std::string reply = make_kp_reply(status, payload);
    const std::wstring wide = host::from_utf8(reply);
    main_log().Log(0, L"KpThread: packet sent %s\n", wide.c_str());
    WriteText(reply);
}

void KpThread::OnReceiveOverflow(std::size_t dropped) {
    main_log().Log(0, L"KpThread: %u bytes without ';' dropped", static_cast<unsigned>(dropped));
}

void KpThread::Run() {
    main_log().Log(0, L"KpThread: begin");
    while (IsRunning() && GetTask().ShouldRun()) {
        // True only when the buffer ends with its one terminator: the whole
        // buffer is the packet.
        const bool whole = ReadUntil(kKpPacketEnd);
        main_log().Log(0, L"KpThread: packet received");
        if (!whole) continue;
        const std::string packet = std::exchange(Received(), std::string());
        std::wstring wide;
        if (!host::from_code_page(CP_THREAD_ACP, packet, wide)) wide = host::from_utf8(packet);
        main_log().Log(0, L"KpThread: packet dequed %s", wide.c_str());
        Dispatch(packet);
    }
    main_log().Log(0, L"KpThread: end");
}

void KpThread::Dispatch(const std::string& packet) {
    switch (packet.empty() ? '\0' : packet[0]) {
        case 's':
            ParseKpSettings(extract_kp_payload(packet), settings_);
            if (engine_) engine_->ApplySettings(settings_);
            SendReply(kKpReplyDone, {});
            return;
        case 'g': {
            bool changed = false, fresh = false;
            if (engine_) engine_->Query(settings_, result_, changed, fresh);
            if (changed) {
                SendReply(kKpReplyRefused, {});
                ReportError(L"Unexpected cfg");
            } else if (engine_ && engine_->IsRunning()) {
                SendReply(kKpReplyDone, fresh ? format_kp_result(result_) : std::string());
            } else {
                SendReply(kKpReplyRefused, {});
            }
            return;
        }
        case 'X':
            if (engine_ && !engine_->IsRunning()) engine_->StartMeasurement();
            SendReply(kKpReplyDone, {});
            return;
        case 'x':
            if (engine_) engine_->StopMeasurement();
            RequestStop();
            SendReply(kKpReplyDone, {});
            return;
        case 'v':
            SendReply(kKpReplyDone, kKpProtocolVersion);
            return;
        case 'n':
            SendReply(kKpReplyDone, instrument().serialNumber);
            return;
        default:
            SendReply(kKpReplyUnknown, {});
            return;
    }
}
