#include "core/num/double_vectors.h"

#include <cstddef>

namespace k2210 {

bool equal_double_vectors(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i])) return false;
    return true;
}

}  // namespace k2210
