// The field-balancing project's protocol as CSV: "<name>.csv" in the data
// disk's "QM7balancer_protocol", its lines written by the project itself.
#pragma once

#include <string>
#include <vector>

#include "host/cstring.h"

namespace k2210 {
class ProjectBalancer;
}

namespace balancing {

// The 23 labels of the protocol, in the order the project's writer takes them.
std::vector<std::string> balancing_protocol_labels();

// The protocol's date text: the project file's last-write time, local,
// "YYYY-MM-DD hh:mm:ss" (empty when the file cannot be read).
std::string balancing_protocol_date(const k2210::ProjectBalancer& project);

// Writes the protocol of an open project into `disk`\QM7balancer_protocol
// (created when missing; an old file is replaced). Returns the text of the
// message box, "Balancing Report saved" or "Balancing Report not saved"; an
// empty disk path, a folder that cannot be made or a closed project write
// nothing and return an empty text (nothing to show).
CString save_balancing_protocol_csv(k2210::ProjectBalancer& project, const std::wstring& disk);

}  // namespace balancing
