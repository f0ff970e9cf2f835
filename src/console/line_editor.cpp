#include "console/line_editor.h"

namespace console {

std::string LineEditor::editLine() { return std::string(); }

}  // namespace console
