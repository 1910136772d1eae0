/*
 * Gives the grid error one message for both what() and text().
 */
#include "components/grid/grid_types.h"

namespace qv {

EGridError::EGridError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}

}  // namespace qv
