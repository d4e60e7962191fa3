// The file chooser dialog, its one filter matched without regard to letter case, and UTF-8 results.
#include "host/native/GtkDialogBackend.h"

#include <gtk/gtk.h>

#include "host/window/CallbackErrors.h"

namespace orv::host::native {
namespace {

// Shows one modal GTK file chooser per request and hands back the chosen path as UTF-8. Show maps
// the dialog kind to an action and labels, applies the optional folder, name and extension filter,
// runs the dialog and destroys it before returning. While it is open GTK calls MatchesFilter for
// the files it lists, with this struct as the data. Init has to succeed first, since widgets need
// an opened display.
struct FilterData {
    std::vector<std::string> extensions;
};

gboolean MatchesFilter(const GtkFileFilterInfo* info, gpointer data) {
    // GTK calls this from C code, through which a C++ exception must not unwind, so the body runs
    // inside RunGuarded with "no match" as its fallback.
    return RunGuarded(
               "dialog filter",
               [&] {
                   auto* filter = static_cast<FilterData*>(data);
                   const char* name = info->display_name ? info->display_name : info->filename;
                   return name != nullptr && DialogService::MatchesExtensions(name, filter->extensions);
               },
               false)
               ? TRUE
               : FALSE;
}

void FreeFilterData(gpointer data) {
    delete static_cast<FilterData*>(data);
}

}  // namespace

std::optional<std::string> GtkDialogBackend::Init() {
    // The checking form reports a missing display as a result, where gtk_init would end the
    // process.
    if (!gtk_init_check(nullptr, nullptr)) return std::string("GTK could not open a display");
    return std::nullopt;
}

std::optional<std::string> GtkDialogBackend::Show(const DialogRequest& request) {
    GtkFileChooserAction action = GTK_FILE_CHOOSER_ACTION_OPEN;
    const char* title = "Open File";
    const char* accept = "_Open";
    if (request.Kind == DialogKind::Save) {
        action = GTK_FILE_CHOOSER_ACTION_SAVE;
        title = "Save File";
        accept = "_Save";
    } else if (request.Kind == DialogKind::Folder) {
        action = GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER;
        title = "Select Folder";
        accept = "_Select";
    }
    // The locked pointer stays in scope until the end, so the webview object outlives the modal
    // loop below.
    auto webview = webview_.lock();
    GtkWindow* parent = request.WithParent && webview ? webview->Window() : nullptr;
    GtkWidget* dialog = gtk_file_chooser_dialog_new(title, parent, action, "_Cancel", GTK_RESPONSE_CANCEL, accept,
                                                    GTK_RESPONSE_ACCEPT, nullptr);
    auto* chooser = GTK_FILE_CHOOSER(dialog);
    if (request.Kind == DialogKind::Save) gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    if (request.DefaultPath) gtk_file_chooser_set_current_folder(chooser, request.DefaultPath->c_str());
    if (request.DefaultName) gtk_file_chooser_set_current_name(chooser, request.DefaultName->c_str());
    if (request.Extensions) {
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, DialogService::kFilterName.c_str());
        // The patterns are copied, so the filter does not depend on the request's lifetime.
        auto data = std::make_unique<FilterData>(FilterData{*request.Extensions});
        // The filter owns its data and frees it through FreeFilterData.
        auto flags = static_cast<GtkFileFilterFlags>(GTK_FILE_FILTER_DISPLAY_NAME);
        gtk_file_filter_add_custom(filter, flags, MatchesFilter, data.release(), FreeFilterData);
        gtk_file_chooser_add_filter(chooser, filter);
    }

    std::optional<std::string> chosen;
    // Runs a nested main loop until the user answers. Cancel and closing the dialog both give
    // another response and so return no path.
    if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
        char* filename = gtk_file_chooser_get_filename(chooser);
        if (filename) {
            // Yields null when the name cannot be converted, which is reported as no choice;
            // g_free accepts null.
            char* utf8 = g_filename_to_utf8(filename, -1, nullptr, nullptr, nullptr);
            if (utf8) chosen = std::string(utf8);
            g_free(utf8);
            g_free(filename);
        }
    }
    gtk_widget_destroy(dialog);
    return chosen;
}

}  // namespace orv::host::native
