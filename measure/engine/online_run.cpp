#include "measure/online/online_run.h"

#include "measure/engine/meas_engine.h"
#include "measure/online/online_interface.h"
#include "platform/base/logger.h"

bool end_initialisation_online(MeasEngine& engine, std::vector<CString>& errors, const std::wstring& projectName,
                               bool dataLogger, std::unique_ptr<OnlineInterface>& online) {
    online.reset();
    online = make_online_interface_for_run(projectName, dataLogger);
    const bool ok = engine.EndInitialisation(errors, online.get());
    if (online) {
        online->SetSpeedSources(&engine.ServerSpeeds());
        online->SetTalonRoot(engine.GetTalonRoot().get());
        main_log().Log(0, L"MeasEngine: creating OnlineServer");
        online->CreateServers();
    }
    return ok;
}
