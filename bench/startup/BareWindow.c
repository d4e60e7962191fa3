/* The yardstick of the start-up benchmark: a bare GTK window holding a WebKitGTK view, with no backend behind it.
 * It loads the page given as a file URL and answers the page's one message, as the application's bridge answers a
 * call, so the page reports the same moment in both: its first reply.
 *   orrinvale-bare-window FILE_URL */
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

static void on_message(WebKitUserContentManager* manager, WebKitJavascriptResult* message, gpointer view) {
    (void)manager;
    (void)message;
    /* The reply settles the page's pending promise, as a bridge reply does. */
    webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(view), "window.__bareReply()", -1, NULL, NULL, NULL, NULL,
                                        NULL);
}

/* The page's report leaves as the application's does: an external link handed to the first xdg-open on the path,
 * which the benchmark's driver replaces by a recorder of the time. Then the window closes. */
static void on_report_message(WebKitUserContentManager* manager, WebKitJavascriptResult* message, gpointer data) {
    (void)manager;
    (void)message;
    (void)data;
    gchar* argv[] = {"xdg-open", "https://report.invalid/", NULL};
    g_spawn_async(NULL, argv, NULL, G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL, NULL, NULL, NULL, NULL);
    gtk_main_quit();
}

int main(int argc, char** argv) {
    if (argc != 2) {
        g_printerr("usage: orrinvale-bare-window FILE_URL\n");
        return 2;
    }
    gtk_init(&argc, &argv);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Bare window");
    gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
    WebKitUserContentManager* manager = webkit_user_content_manager_new();
    GtkWidget* view = webkit_web_view_new_with_user_content_manager(manager);
    g_signal_connect(manager, "script-message-received::bare", G_CALLBACK(on_message), view);
    g_signal_connect(manager, "script-message-received::bareReport", G_CALLBACK(on_report_message), NULL);
    webkit_user_content_manager_register_script_message_handler(manager, "bare");
    webkit_user_content_manager_register_script_message_handler(manager, "bareReport");
    gtk_container_add(GTK_CONTAINER(window), view);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
