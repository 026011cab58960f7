#include "measure/engine/qm7_device.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/files/file_time.h"
#include "host/time.h"
#include "measure/engine/multiplexer.h"
#include "measure/processors/data_processor.h"
#include "measure/sources/signal_source_demo.h"
#include "measure/sources/source_registry.h"
#include "platform/base/logger.h"
#include "platform/base/product_identity.h"
#include "platform/base/utils_error.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/board_table.h"
#include "platform/settings/instrument_globals.h"

QM7Device::QM7Device() : status_(std::make_shared<InstrumentStatus>()) {
    int bias = 0;
    const std::uint64_t now = host::filetime_to_u64(k2210::local_filetime_now_tz(bias));
    stepTime_ = secondTime_ = runStart_ = now;
    stepBias_ = secondBias_ = runBias_ = bias;
}

QM7Device::~QM7Device() {
    StopMeasLoop();
    source_.reset();
    watchdog_.reset();
}

void QM7Device::KickWatchdog() {
    if (watchdog_) watchdog_->Kick();
}

void QM7Device::RestartWatchdog() {
    if (!watchdog_) return;
    watchdog_->RequestStop();
    watchdog_->Kick();
    watchdog_->Stop();
    watchdog_->Start();
}

void QM7Device::StopWatchdog() {
    if (!watchdog_) return;
    watchdog_->RequestStop();
    watchdog_->Kick();
    watchdog_->Stop();
}

bool QM7Device::CreateSignalSource(k2210::SignalSourceSettings* entry, bool networked, std::uint32_t serial,
                                   bool probe, std::int32_t& status, std::vector<CString>& errors) {
    context_.preRollSteps = 0;
    context_.settleSeconds = 0;
    context_.multiplexerProbe = false;
    // The calibration engine makes its source on its own loop thread while the
    // user-interface thread may stop it: the source is made apart and put in
    // place, or dropped, under the device lock that a stop request takes.
    SetSource(nullptr);
    entry_ = entry;
    if (entry != nullptr) {
        std::unique_ptr<SignalSource> made;
        if (maker_) made = maker_(*entry);
        if (!made) {
            // Only hardware boards have networked units, and no kind can
            // serve a networked unit whose serial number is unknown.
            if (networked && serial == 0) {
                status = BUFFER_ERROR_SENSOR_SN;
                errors.push_back(k2210::format_settings_check_error(&status));
                return false;
            }
            if (const SourceKindMaker make = find_source_kind(entry->type))
                made = make(SourceRequest{*entry, networked, serial});
            // The multiplexer probe belongs to the USB unit's source.
            if (made && entry->type == k2210::SignalSourceSettings::kHardware && !networked)
                context_.multiplexerProbe = probe;
        }
        if (made && made->SetSettings(entry)) {
            const SourceFacts& facts = made->Facts();
            status_->Reset(facts.live, entry->index, facts.SerialText(), facts.BoardText());
            made->SetStatus(status_);
            // A live board gets a new watchdog; other kinds keep the one there is.
            if (facts.live) watchdog_ = std::make_unique<BoardWatchdog>(entry->id);
            SetSource(std::move(made));
            return true;
        }
    }
    entry_ = nullptr;
    status = BUFFER_ERROR_SIGNAL_SOURCE;
    errors.push_back(k2210::format_settings_check_error(&status));
    return false;
}

CWinThread* QM7Device::StartMeasLoop() {
    StopMeasLoop();
    injectTrigger_ = false;
    startRequested_ = true;
    stopRequested_ = false;
    loopAlive_ = true;
    running_ = true;
    draining_ = false;
    thread_ = AfxBeginThread(&QM7Device::ThreadEntry, this, THREAD_PRIORITY_BELOW_NORMAL, 0, CREATE_SUSPENDED);
    if (thread_ == nullptr) {
        loopAlive_ = false;
        running_ = false;
        main_log().Log(0, L"StartMeasLoop ERROR Thread");
        return nullptr;
    }
    thread_->m_bAutoDelete = FALSE;
    thread_->ResumeThread();
    return thread_;
}

UINT QM7Device::ThreadEntry(void* self) {
    auto* d = static_cast<QM7Device*>(self);
    if (d == nullptr) return 0;
    d->MeasLoop();
    d->loopAlive_ = false;
    return 0;
}

void QM7Device::StopMeasLoop() {
    if (thread_ == nullptr) return;
    main_log().Log(-1, L"%s: StopMeasLoop Begin", BoardName());
    running_ = false;
    restart_ = false;
    stopRequested_ = true;
    paused_ = false;
    // The source may sit in a blocking read: stopping the transfer wakes it.
    {
        CSingleLock g(&deviceLock_, true);
        if (source_) source_->StopTransfer();
    }
    while (loopAlive_) Sleep(10);
    WaitForSingleObject(thread_->m_hThread, INFINITE);
    delete thread_;
    thread_ = nullptr;
    main_log().Log(-1, L"%s: StopMeasLoop End", BoardName());
}

void QM7Device::SetSource(std::unique_ptr<SignalSource> source) {
    std::unique_ptr<SignalSource> old;
    {
        CSingleLock g(&deviceLock_, true);
        old = std::move(source_);
        source_ = std::move(source);
    }
}

bool QM7Device::RequestStop(bool byUser) {
    CSingleLock g(&deviceLock_, true);
    if (!source_) return true;
    main_log().Log(-1, L"%s: user termination", BoardName());
    stopRequested_ = true;
    restart_ = false;
    std::int32_t state = 0;
    std::int64_t a = 0, b = 0, c = 0;
    status_->GetProgress(state, a, b, c);
    if (byUser && state == 2 && status_->NotRealTime()) {
        draining_ = true;
        source_->StopTransfer();
    } else {
        status_->SetStopping();
        running_ = false;
        source_->StopTransfer();
    }
    return true;
}

void QM7Device::StampStepTime() {
    // The station stamps every block with the wall clock of its hand-over;
    // the interactive program counts block durations from the run's start.
    if (!engine_build()) return;
    int bias = 0;
    stepTime_ = host::filetime_to_u64(k2210::local_filetime_now_tz(bias));
    stepBias_ = bias;
}

void QM7Device::RequestReading() {
    injectTrigger_ = true;
    startRequested_ = true;
}

void QM7Device::SetStartTime(std::uint64_t time, std::int32_t bias) {
    CSingleLock g(&deviceLock_, true);
    runStart_ = time;
    runBias_ = bias;
}

std::uint64_t QM7Device::StartTime() {
    CSingleLock g(&deviceLock_, true);
    return runStart_;
}

unsigned QM7Device::StepsFor(double seconds) const {
    if (stepDuration_ <= 0 || !(seconds > 0.0)) return 0;
    const double steps = seconds * 1e7 / static_cast<double>(stepDuration_);
    return steps >= 4294967295.0 ? 4294967295u : static_cast<unsigned>(steps);
}

void QM7Device::SleepWhileRunning(int n) {
    for (int i = 0; i < n && running_; ++i) Sleep(100);
}

void QM7Device::ResetAfterError() {
    main_log().SetDefaultLevel(0);
    if (watchdog_) watchdog_->ResetBoard();
    SleepWhileRunning(50);
}

void QM7Device::ReportDataStop() {
    if (status_->ErrorCode() != 0) {
        assembler_.StopListeners();
        OnDataStopped(status_->EndOfData());
    }
}

void QM7Device::MeasLoop() {
    if (context_.multiplexerProbe && multiplexer_enabled() && entry_) {
        std::unique_ptr<Multiplexer> m = CreateMultiplexer();
        while (running_ && m) {
            std::uint8_t flags[4] = {};
            entry_->IcpFlags(flags);
            if (m->SelectChannel(entry_->position, instrument().groupCount, flags)) break;
            instrument().multiplexerFailure = true;
            for (int i = 0; i < 5000 && running_; ++i) Sleep(100);
        }
        instrument().multiplexerFailure = false;
    }
    transferStartedOnce_ = false;
    while (running_) {
        OnLoopBegin();
        if (!source_) {
            main_log().Log(0, L"%s: MeasLoop error null dev", BoardName());
            running_ = false;
            break;
        }
        main_log().Log(-1, L"%s: MeasLoop BEGIN (%s)", BoardName(), source_->Facts().name);
        restart_ = restartAllowed && (source_->Facts().playback || instrument_globals().remeasuring);
        draining_ = false;
        status_->SetIdle();
        RestartWatchdog();
        try {
            bool ok = Connect() && running_;
            if (ok) ok = SetupDevice();
            if (ok) {
                status_->ReportOk();
                ok = PreRoll();
            }
            if (ok) ok = StartTransfer();
            if (ok && running_) {
                synced_ = false;
                transferStartedOnce_ = true;
                const std::uint32_t n = assembler_.BlockLength();
                const std::uint32_t rate = source_->Settings().format.rate;
                stepDuration_ = rate ? static_cast<std::int64_t>(n) * 10000000 / rate : 0;
                FILETIME a{}, b{};
                source_->StartTimes(a, stepBias_, b, secondBias_);
                stepTime_ = host::filetime_to_u64(a);
                secondTime_ = host::filetime_to_u64(b);
                OnTransferStarted();
                if (InitLoop()) {
                    status_->SetWaiting();
                    source_->StartTimes(a, stepBias_, b, secondBias_);
                    stepTime_ = host::filetime_to_u64(a);
                    secondTime_ = host::filetime_to_u64(b);
                    OnTransferStarted();
                    OnDataLoopBegin();
                    DataProcessing();
                } else {
                    ReportDataStop();
                }
            } else {
                ReportDataStop();
            }
        } catch (const std::bad_alloc&) {
            status_->ReportError(19, true, CString());
            ReportDataStop();
            restart_ = false;
        } catch (const SignalSourceError& e) {
            status_->ReportError(e.code, true, CString());
            ReportDataStop();
            restart_ = false;
        } catch (const utils::UtilsError& e) {
            status_->ReportError(4, true, e.Text(L"\n"));
            ReportDataStop();
            restart_ = false;
        } catch (...) {
            status_->ReportError(20, true, CString());
            ReportDataStop();
            restart_ = false;
        }
        assembler_.FreeBuffers();
        main_log().Log(-1, L"%s: Disconnect Begin", BoardName());
        source_->StopTransfer();
        source_->Disconnect();
        main_log().Log(-1, L"%s: Disconnect End", BoardName());
        if (!restartOverride_) running_ = restart_ && !stopRequested_ && !status_->EndOfData();
        StopWatchdog();
    }
    OnLoopEnd();
    main_log().Log(-1, L"%s: MeasLoop END", BoardName());
}

bool QM7Device::Connect() {
    main_log().Log(-1, L"%s: connect begin", BoardName());
    const bool errorBefore = status_->ErrorCode() != 0;
    int failures = 0;
    main_log().Log(-1, L"%s: connecting...", BoardName());
    while (running_) {
        KickWatchdog();
        if (source_->Connect()) {
            if (source_->Facts().live && (transferStartedOnce_ || errorBefore)) SleepWhileRunning(50);
            return running_;
        }
        if (source_->IsPending()) {
            SleepWhileRunning(10);
            continue;
        }
        ++failures;
        if (failures >= 5) {
            status_->ReportError(2, false, CString());
            ReportDataStop();
        }
        ResetAfterError();
    }
    return false;
}

bool QM7Device::SetupDevice() {
    if (!running_) return false;
    main_log().Log(-1, L"%s: setup begin", BoardName());
    if (source_->Setup()) {
        assembler_.Setup(*source_, &context_.pulse, true);
        triggerMarks_.assign(assembler_.BlockLength(), 0);
        const std::uint32_t rate = source_->Settings().format.rate;
        stepDuration_ = rate ? static_cast<std::int64_t>(assembler_.BlockLength()) * 10000000 / rate : 0;
        Setup();
        main_log().Log(-1, L"%s: setup OK", BoardName());
        return running_;
    }
    main_log().Log(0, L"%s: setup ERROR (device setup)", BoardName());
    ResetAfterError();
    return false;
}

int& min_settling_time() {
    static int seconds = 0;
    return seconds;
}

std::uint32_t pre_roll_steps(std::int64_t step, std::uint32_t preRollSteps, std::uint32_t prolongationSeconds,
                             int minSettlingSeconds) {
    if (step <= 0) return preRollSteps;
    std::int64_t t = step * preRollSteps;
    if (prolongationSeconds > 0) {
        t += static_cast<std::int64_t>(prolongationSeconds) * 10000000;
        preRollSteps = static_cast<std::uint32_t>(t / step);
    }
    if (minSettlingSeconds >= 1) {
        const std::int64_t m = static_cast<std::int64_t>(minSettlingSeconds) * 10000000;
        const auto least = static_cast<std::uint32_t>((m + step - 1) / step);
        preRollSteps = std::max(preRollSteps, least);
    }
    return preRollSteps;
}

bool QM7Device::PreRoll() {
    const std::int64_t step = stepDuration_;
    if (step <= 0) return false;
    context_.preRollSteps = pre_roll_steps(step, context_.preRollSteps, entry_ ? entry_->measPlace.settlingProlongation : 0,
                                           min_settling_time());
    std::int64_t t = step * context_.preRollSteps;
    const std::int64_t f = static_cast<std::int64_t>(assembler_.SettleSeconds()) * 10000000;
    if (f > t) {
        t = f;
        context_.preRollSteps = static_cast<std::uint32_t>(f / step);
    }
    assembler_.SetHoldBlocks(static_cast<std::int32_t>(context_.preRollSteps));
    std::uint32_t s = source_->settle ? context_.settleSeconds : 0;
    if (source_->NeedsSettling() && s < 4) s = 4;
    status_->StartCountdown(t + static_cast<std::int64_t>(s) * 10000000);
    for (std::uint32_t i = 0; i < s && running_; ++i) {
        SleepWhileRunning(10);
        status_->AdvanceCountdown(10000000);
    }
    assembler_.Reset();
    return running_;
}

bool QM7Device::StartTransfer() {
    main_log().Log(-1, L"%s: start transfer begin", BoardName());
    // The count is in blocks of the decoder, each of one or three frames.
    const std::uint32_t perBlock = std::max<std::uint32_t>(1, assembler_.Decoder().multiplier());
    const std::uint32_t frames = transferStartedOnce_ ? 0 : context_.preRollSteps / perBlock;
    if (source_->StartTransfer(frames)) {
        main_log().Log(-1, L"%s: start transfer OK", BoardName());
        return running_;
    }
    main_log().Log(0, L"%s: start transfer ERROR", BoardName());
    return false;
}

bool QM7Device::CheckFrameHeader() {
    const int r = assembler_.CheckHeader(!source_->repeat, expected_, synced_);
    if (r == FrameAssembler::kHeaderOk) return true;
    assembler_.ReportHeader(BoardName(), r, expected_);
    return false;
}

// Takes the frames of the current block; false ends the loop (running cleared).
bool QM7Device::HandleFrames(bool dropping, std::uint32_t& dropped, std::uint64_t& k, std::uint64_t w) {
    // The source's block stays in place until the next read: its whole frames are decoded where they lie.
    while (running_ && assembler_.FeedInPlace(block_, blockLength_)) {
        if (!CheckFrameHeader()) return false;
        assembler_.Decode();
        // The engine build keeps measuring through sensor faults.
        if (!engine_build() && instrument_globals().stopIfIcpError && status_->HasIcpError()) {
            running_ = false;
            restart_ = false;
            return false;
        }
        RawFrameDecoder& d = assembler_.Decoder();
        if (!d.IsBlockComplete()) continue;
        const std::uint32_t n = assembler_.BlockLength();
        if (dropping) {
            // The pre-roll fades in with a rising half Hann window.
            for (std::uint32_t i = 0; i < n && k < w; ++i, ++k) {
                const double g = (1.0 - std::cos(static_cast<double>(k) * 6.283185307179586 /
                                                 static_cast<double>(2 * w - 1))) * 0.5;
                for (int c = 0; c < 4; ++c) d.channelData(c)[i] *= g;
            }
            StampStepTime();
            DropStep();
            ++dropped;
            status_->AdvanceCountdown(stepDuration_);
            if (!engine_build()) AdvanceStepTime();
            if (dropped >= context_.preRollSteps) {
                leftover_ = true;
                return true;
            }
        } else {
            std::fill(triggerMarks_.begin(), triggerMarks_.end(), 0);
            if (context_.trigInject && injectTrigger_ && !triggerMarks_.empty()) {
                triggerMarks_[0] = 1;
                injectTrigger_ = false;
            }
            StampStepTime();
            Step();
            if (!engine_build()) AdvanceStepTime();
        }
    }
    return true;
}

bool QM7Device::InitLoop() {
    main_log().Log(-1, L"%s: init loop running", BoardName());
    const std::uint64_t w = static_cast<std::uint64_t>(context_.preRollSteps) * assembler_.BlockLength();
    std::uint64_t k = 0;
    leftover_ = false;
    std::uint32_t dropped = 0;
    bool stop = false;
    while (running_ && dropped < context_.preRollSteps) {
        KickWatchdog();
        if (!source_->ReadBlock(block_, blockLength_) || !HandleFrames(true, dropped, k, w)) {
            stop = running_ || status_->ErrorCode() != 0;
            break;
        }
    }
    if (stop) {
        ReportDataStop();
        main_log().SetDefaultLevel(0);
        if (watchdog_) watchdog_->ResetBoard();
        SleepWhileRunning(50);
        running_ = false;
    }
    main_log().Log(-1, L"%s: init loop stopped", BoardName());
    return running_;
}

void QM7Device::DataProcessing() {
    main_log().Log(-1, L"%s: data processing running", BoardName());
    std::uint32_t dropped = 0;
    std::uint64_t k = 0;
    while (running_) {
        while (paused_ && running_) Sleep(10);
        if (!running_) break;
        KickWatchdog();
        if (leftover_) {
            leftover_ = false;
        } else if (!source_->ReadBlock(block_, blockLength_)) {
            if (!draining_) ReportDataStop();
            running_ = false;
            break;
        }
        if (!HandleFrames(false, dropped, k, 0)) {
            if (running_ || status_->ErrorCode() != 0) ReportDataStop();
            running_ = false;
            break;
        }
        if (draining_) status_->SetFilling(source_->Backlog());
    }
    main_log().Log(-1, L"%s: data processing stopped", BoardName());
}
