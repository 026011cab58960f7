#include "measure/processors/processor_time.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/settings/board_table.h"

double time_buffer_rms(k2210::DataBufferTime& b, int n) {
    const double* v = b.GetData();
    if (!v || n <= 0 || static_cast<std::uint32_t>(n) > b.GetCapacity()) return 0.0;
    double s = 0.0;
    for (int i = 0; i < n; ++i) s += v[i] * v[i];
    return std::sqrt(s / n);
}

// --- Time

bool DataProcessorTime::SetDataBuffer(k2210::DataBuffer* b, std::int32_t& status, Texts& errors, Texts&) {
    return BindBuffer(b, timeBuffer, status, errors);
}

void DataProcessorTime::FreeBuffers() {
    recordSamples.clear();
    recordFlags.clear();
    averager.Free();
    history.Free();
}

bool DataProcessorTime::Prepare(Texts*) {
    FreeBuffers();
    window = nullptr;
    if (!binding.hub || !buffer || channels.acChannels.empty()) return false;
    const k2210::DataCellTypeParam& def = buffer->GetDefinition();
    bool vorn = false;
    ChannelRequest r = ac_request(def, *binding.hub, channels.acChannels[0], channels.acRelation[0], &vorn);
    if (vorn) header.bytes[k2210::RecordHeader::kSingleChannel] = 1;
    if (!binding.hub->GetWindow(&r, nullptr, &window) || !window) return false;
    const double minSpeed = MinTachoSpeed();
    maxWait = minSpeed > 0.0 ? static_cast<int>(r.PathRate() / minSpeed) : r.PathRate();
    recordLength = std::max(0, valueCount);
    recordSamples.assign(static_cast<std::size_t>(recordLength), 0.0);
    recordFlags.assign(static_cast<std::size_t>(recordLength), 0);
    const std::uint32_t* n = def.GetNumAvg();
    averagesWanted_ = n && *n > 0 ? *n : 1;
    averager.Init(recordLength, averagesWanted_, 0, true);
    const int percent = binding.hub->PreTriggerPercent();
    trigState.Init((binding.hub->FreeRun() || cell_.isCondition) ? 1 : 0, percent, recordLength);
    history.Init(percent_of_length(percent, recordLength));
    header.Set<std::int32_t>(k2210::RecordHeader::kPretrigger, signed_percent_of_length(percent, recordLength));
    state.finished = true;
    Reset();
    return true;
}

void DataProcessorTime::Reset() {
    trigState.Reset();
    history.Restart();
    historyFull = !history.Enabled();
    recordFill = 0;
    recordComplete = recordLength == 0;
    averager.Reset();
}

void DataProcessorTime::Append(double s, std::uint8_t m) {
    if (recordFill < recordLength) {
        recordSamples[static_cast<std::size_t>(recordFill)] = s;
        recordFlags[static_cast<std::size_t>(recordFill)] = m;
        ++recordFill;
    }
    recordComplete = recordFill >= recordLength;
}

void DataProcessorTime::ProcessBlock() {
    if (window && window->HasSample()) ProcessSample(window->Sample(), tick_flags(*window));
}

void DataProcessorTime::ProcessSpan() { WalkSpan(window); }

int DataProcessorTime::Work(const SampleRun& run) {
    // Samples that change nothing: the rest of the step is skipped.
    if (state.fault || state.stored) return 0;
    if (state.finished && !history.Enabled()) return 0;
    const SignalAnalysis::WindowSpan& span = run.span;
    const int i = run.at;
    if (!state.finished && trigState.Value() && recordLength > 0 && recordFill < recordLength &&
        (averagesWanted_ < 2 || !trigState.Initial() || recordFill > 0)) {
        // A running record takes the samples and their marks by block.
        const int take = std::min(run.Count(), recordLength - recordFill);
        double* out = recordSamples.data() + recordFill;
        std::uint8_t* marks = recordFlags.data() + recordFill;
        for (int k = 0; k < take; ++k) out[k] = run.Sample(k);
        const int marked = span.flags2 ? std::clamp(span.flagCount - i, 0, take) : 0;
        std::copy_n(span.flags2 + (marked > 0 ? i : 0), marked, marks);
        std::fill(marks + marked, marks + take, std::uint8_t{0});
        recordFill += take;
        recordComplete = recordFill >= recordLength;
        if (recordComplete) {
            run.Seek(take - 1);
            CompleteRecord();
        }
        return take;
    }
    run.Seek();
    ProcessSample(run.Sample(), tick_flags(span, i));
    return 1;
}

void DataProcessorTime::ProcessSample(double s, const TickFlags& f) {
    if (state.fault || state.stored) return;
    if (state.finished) {
        if (history.Enabled()) {
            history.Push(s, f.m);
            historyFull = history.Full();
        }
        return;
    }
    if (trigState.Value()) {
        if (averagesWanted_ < 2 || !trigState.Initial() || recordFill > 0) {
            Append(s, f.m);
        } else if (f.c != 1) {
            if (++waitCount > maxWait) {
                waitCount = 0;
                AddStatusAndStore(buffer, k2210::status_bits::kLowSpeed);
            }
            return;
        } else {
            waitCount = 0;
            Append(s, f.m);
        }
    } else if (historyFull && trigState.Update(&f.t)) {
        recordFill = 0;
        history.ForEach([this](double v, std::uint8_t flag) {
            if (recordFill < recordLength) {
                recordSamples[static_cast<std::size_t>(recordFill)] = v;
                recordFlags[static_cast<std::size_t>(recordFill)] = flag;
                ++recordFill;
            }
        });
        recordComplete = recordFill >= recordLength;
        history.Restart();
        historyFull = !history.Enabled();
        Append(s, f.m);
    } else if (history.Enabled()) {
        history.Push(s, f.m);
        historyFull = history.Full();
    }
    if (recordComplete && recordLength > 0) CompleteRecord();
}

void DataProcessorTime::CompleteRecord() {
    ApplyChannelStatusBits();
    const double scale = channels.acScale.empty() ? 1.0 : channels.acScale[0];
    for (double& v : recordSamples) v *= scale;
    averager.AddLinear(recordSamples.data());
    header.SetAverages(static_cast<std::int32_t>(averager.Count()));
    state.finished = averager.GetMode() != VectorAverager::kExponential && averager.Count() >= averagesWanted_;
    {
        std::lock_guard g(buffer->GetLock());
        const std::size_t n = std::min<std::size_t>(recordSamples.size(), timeBuffer->GetCapacity());
        std::copy_n(recordSamples.begin(), n, timeBuffer->GetData());
        std::copy_n(recordFlags.begin(), n, timeBuffer->GetFlags());
        // Where the trigger fell in the record: the graph counts its time from there.
        buffer->SetMarker({trigState.Initial() == 0, header.Get<std::int32_t>(k2210::RecordHeader::kPretrigger)});
        CheckReadingEnd(state.finished, true);
        timeBuffer->Refresh();
    }
    OnlineSavingCheck();
    if (state.finished) {
        Reset();
        return;
    }
    if (binding.hub && binding.hub->LevelTrigger()) trigState.Reset();
    recordFill = 0;
    recordComplete = recordLength == 0;
}

void DataProcessorTime::StoreResult() {
    if (!results.empty() && timeBuffer) results[0] = {time_buffer_rms(*timeBuffer, timeBuffer->GetValueCount()), 0.0};
}

// --- Time, speed controlled

bool DataProcessorTimeSpeedControled::SetDataBuffer(k2210::DataBuffer* b, std::int32_t& status, Texts& errors,
                                                    Texts&) {
    return BindBuffer(b, timeBuffer, status, errors);
}

void DataProcessorTimeSpeedControled::FreeBuffers() {
    ringSamples.clear();
    ringFlags.clear();
}

bool DataProcessorTimeSpeedControled::Prepare(Texts*) {
    FreeBuffers();
    window = nullptr;
    if (!binding.hub || !buffer || channels.acChannels.empty()) return false;
    const k2210::DataCellTypeParam& def = buffer->GetDefinition();
    ChannelRequest r;
    r.channel = channels.acChannels[0];
    r.fsc = def.GetFs();
    r.f1 = static_cast<float>(def.GetRangeStart());
    r.f2 = def.GetRangeEnd();
    r.hpKind = channels.acRelation[0] > 0 && channels.acRelation[0] <= 2 ? channels.acRelation[0] : 0;
    if (!binding.hub->GetWindow(&r, nullptr, &window) || !window) return false;
    const int n = std::max(0, valueCount);
    ringSamples.assign(static_cast<std::size_t>(n), 0.0);
    ringFlags.assign(static_cast<std::size_t>(n), 0);
    trigState.Init((binding.hub->FreeRun() || cell_.isCondition) ? 1 : 0, 0, 0);
    const std::uint32_t* revs = def.GetSamples();  // revolutions of a speed-controlled record
    revolutionsWanted = std::clamp(revs ? static_cast<int>(*revs) : 1, 1, 16);
    revolutionsCounted = 0;
    waitCount = 0;
    const double minSpeed = MinTachoSpeed();
    maxWait = minSpeed > 0.0 ? static_cast<int>(r.fsc / minSpeed) : r.fsc;
    state.finished = true;
    Reset();
    return true;
}

void DataProcessorTimeSpeedControled::Reset() {
    trigState.Reset();
    ringFill = 0;
}

void DataProcessorTimeSpeedControled::Start(double s, std::uint8_t m) {
    revolutionsCounted = 0;
    waitCount = 0;
    ringFill = 0;
    if (!ringSamples.empty()) {
        ringSamples[0] = s;
        ringFlags[0] = m;
        ringFill = 1;
    }
}

void DataProcessorTimeSpeedControled::ProcessBlock() {
    if (state.fault || state.stored || !window || !window->HasSample() || state.finished) return;
    const double s = window->Sample();
    const TickFlags f = tick_flags(*window);
    const int capacity = static_cast<int>(ringSamples.size());
    if (trigState.Value()) {
        if (ringFill > 0) {
            if (ringFill < capacity) {
                ringSamples[static_cast<std::size_t>(ringFill)] = s;
                ringFlags[static_cast<std::size_t>(ringFill)] = f.m;
                ++ringFill;
                if (f.c == 1 && ++revolutionsCounted >= revolutionsWanted) {
                    revolutionsCounted = 0;
                    ApplyChannelStatusBits();
                    header.SetValueCount(ringFill);
                    const double scale = channels.acScale.empty() ? 1.0 : channels.acScale[0];
                    header.SetAverages(1);
                    state.stored = state.finished = true;
                    {
                        std::lock_guard g(buffer->GetLock());
                        double* out = timeBuffer->GetData();
                        std::uint8_t* flags = timeBuffer->GetFlags();
                        const int n = std::min<int>(ringFill, static_cast<int>(timeBuffer->GetCapacity()));
                        for (int i = 0; i < n; ++i) {
                            out[i] = ringSamples[static_cast<std::size_t>(i)] * scale;
                            flags[i] = ringFlags[static_cast<std::size_t>(i)];
                        }
                        CheckReadingEnd(true, true);
                        timeBuffer->Refresh();
                    }
                    OnlineSavingCheck();
                    Reset();
                    return;
                }
            }
        } else if (f.c == 1) {
            Start(s, f.m);
        } else if (++waitCount > maxWait) {
            waitCount = 0;
            AddStatusAndStore(buffer, k2210::status_bits::kLowSpeed);
            return;
        }
    } else if (trigState.Update(&f.t) && f.c == 1) {
        Start(s, f.m);
    }
    if (capacity > 0 && ringFill >= capacity) {
        ringFill = 0;
        header.SetValueCount(0);
        AddStatusAndStore(buffer, trigState.Initial() ? k2210::status_bits::kLowSpeed : k2210::status_bits::kRestarted);
    }
}

void DataProcessorTimeSpeedControled::StoreResult() {
    if (!results.empty() && timeBuffer) results[0] = {time_buffer_rms(*timeBuffer, timeBuffer->GetValueCount()), 0.0};
}

// Makers of the waveform kinds (listed in processor_types.def).
std::unique_ptr<DataProcessor> make_time_processor(const k2210::DataCellTypeParam& definition) {
    if (definition.IsSpeedControlled()) return std::make_unique<DataProcessorTimeSpeedControled>();
    return std::make_unique<DataProcessorTime>();
}

std::unique_ptr<DataProcessor> make_plain_time_processor(const k2210::DataCellTypeParam&) {
    return std::make_unique<DataProcessorTime>();
}
