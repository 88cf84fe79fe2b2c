/* The developer monitor library's interface: what a library named libDebugMonitor.so exports,
 * and what it is given by the engine. The library runs in the engine's process; every pointer
 * here is a native pointer and stays valid only for the call it is passed to.
 *
 * The engine asks the library for these C exports (any may be missing; its feature is then off):
 *   void CreateMonitors(gvxx_main_window* main, gvxx_monitor_window* windows[6]);
 *   void DestroyMonitors(gvxx_monitor_window* windows[6]);
 *   void DebugReport(gvxx_monitor_window* windows[6], const void* report);   596-byte report
 *   void OutputClipboard(const char* text, uint32_t bytes);   CP932 text, bytes with terminator
 *   void OutputBMP32to24(void);   looked up only
 * CreateMonitors fills the six window slots (null: no such window); 1 variables, 2 layers,
 * 3 script, 4 log, 5 preview; slot 0 is the library's own. */
#ifndef GVXX_PLATFORM_DEVMONITOR_MONITOR_API_H
#define GVXX_PLATFORM_DEVMONITOR_MONITOR_API_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define GVXX_MONITOR_WINDOW_COUNT 6

/* The engine's main window as the library sees it: opaque but for its command entry. */
typedef struct gvxx_main_window gvxx_main_window;
struct gvxx_main_window {
  /* Hands a developer command (a copy-data record: number, data, size) to the main window's
   * queue; the window procedure carries it out later on the main thread. Returns 1 when it was
   * queued, 0 when it was refused (no data for a non-zero size, or more than 65536 bytes). */
  int (*post_command)(gvxx_main_window* self, uint32_t number, const void* data, uint32_t size);
};

/* One of the library's monitor windows, made and owned by the library. The engine only calls
 * through these operations. */
typedef struct gvxx_monitor_window gvxx_monitor_window;
struct gvxx_monitor_window {
  /* A copy-data record from the engine, sent synchronously with the main window as sender;
   * the answer is the window's. */
  intptr_t (*receive)(gvxx_monitor_window* self, gvxx_main_window* sender, uint32_t number,
                      const void* data, uint32_t size);
  /* Whether the window is shown. */
  int (*is_visible)(gvxx_monitor_window* self);
  /* Moves the window to screen position x, y and, when resize is non-zero, sizes it to
   * width × height; the window is shown, its z-order left alone. */
  void (*place)(gvxx_monitor_window* self, int32_t x, int32_t y, int32_t width, int32_t height,
                int resize);
};

/* Sends one record to a monitor window: the engine's send function for every record. */
static inline intptr_t gvxx_monitor_send(gvxx_monitor_window* window, gvxx_main_window* sender,
                                         uint32_t number, const void* data, uint32_t size) {
  return (window && window->receive) ? window->receive(window, sender, number, data, size) : 0;
}

/* Record of the variable window, numbers 1 and 2: a list-view item (mask 1 = text). */
typedef struct gvxx_list_item {
  uint32_t mask;
  int32_t item;
  int32_t sub_item;
  uint32_t state;
  uint32_t state_mask;
  const uint16_t* text;
  int32_t text_max;
  int32_t image;
  intptr_t param;
  int32_t indent;
  int32_t group_id;
  uint32_t columns;
  uint32_t* column_list;
  int32_t* column_formats;
  int32_t group;
} gvxx_list_item;

/* Record of the layer window, number 1: one layer in drawing order. */
typedef struct gvxx_layer_item {
  int32_t row;
  const uint16_t* name;
  int32_t type;
  int32_t state;
  int32_t x;
  int32_t y;
} gvxx_layer_item;

/* Record of the preview window, number 0: a 32-bit frame. */
typedef struct gvxx_preview_frame {
  int32_t width;
  int32_t height;
  uint32_t bits_per_pixel;
  const void* pixels;
} gvxx_preview_frame;

/* The report handed to DebugReport; size holds sizeof(gvxx_monitor_report). */
typedef struct gvxx_monitor_report {
  uint32_t size;
  char digest[32];         /* the script's MD5 in lower-case hexadecimal, no terminator */
  char modified[26];       /* gvxx.dat's modification time as ctime text, or zeros */
  uint8_t reserved[2];
  uint32_t file_size;      /* gvxx.dat's size, 0 when it cannot be examined */
  uint16_t message[256];   /* the newest history message, UTF-16 with terminator */
  int32_t width;           /* the frame surface */
  int32_t height;
  uint32_t bits_per_pixel; /* low three bits cleared */
  const void* pixels;      /* null for an 8-bit surface */
} gvxx_monitor_report;

typedef void (*gvxx_create_monitors_fn)(gvxx_main_window* main, gvxx_monitor_window** windows);
typedef void (*gvxx_destroy_monitors_fn)(gvxx_monitor_window** windows);
typedef void (*gvxx_debug_report_fn)(gvxx_monitor_window** windows, const void* report);
typedef void (*gvxx_output_clipboard_fn)(const char* text, uint32_t bytes);
typedef void (*gvxx_output_bmp_fn)(void);

#ifdef __cplusplus
}
#endif

#endif
