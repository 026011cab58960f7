#include "platform/numeric/params_conditions_factory.h"

std::shared_ptr<k2210::DataCellTypeParam::ParamsConditions> make_params_conditions() {
    return std::make_shared<k2210::DataCellTypeParam::ParamsConditions>();
}
