#pragma once

namespace tw::designer {

// Registers the designer window with the program's window registry.
void registerDesignerWindow();

} // namespace tw::designer
