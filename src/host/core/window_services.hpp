#pragma once

#include "core/dispatch.hpp"
#include "platform/native_window.hpp"

namespace vitaloom {

// The label of the one window the page lives in.
inline constexpr const char* main_window_label = "main";

// Reads the page's dialog options; unknown keys are ignored, wrong types are errors.
Result<FileDialogOptions> parse_dialog_options(const Json& args);

// Registers the dialog, clipboard and window services of `window`, which must outlive
// the dispatcher.
void register_window_services(Dispatcher& dispatcher, NativeWindow& window);

}  // namespace vitaloom
