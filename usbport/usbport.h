/* usbport: finds the keyboard's HID interfaces, reports their arrival and
 * removal to a window, hands the keyboard's input reports to a callback and
 * writes 8-byte output reports.
 *
 * Two back ends sit behind these functions: hidraw with libudev for real
 * keyboards, and a simulated keyboard (quillmark-kbsim) when the environment
 * variable QUILLMARK_USBPORT is "sim:" followed by the path of its socket.
 *
 * Threads. Notifications and input reports come from threads of the library.
 * The input callback runs on the thread that read the report and must only
 * hand the report on (post a message). Notifications go through the notifier
 * that the program registers with usbport_SetNotifier: the notifier gets the
 * window and message given to usbport_Start, wParam 1 and lParam pointing to a
 * DEVICE_STATE record. The record lives only until the notifier returns, so
 * the notifier copies it and arranges for the window's own thread to handle
 * the message with a pointer to that copy, keeping the copy alive until the
 * handler has returned. Notifications arrive in the order the interfaces
 * opened and closed.
 *
 * Every function may be called from one controlling thread (the program's
 * user-interface thread); usbport_Write may also be called while the library's
 * threads deliver notifications and reports. usbport_Stop must not be called
 * from the notifier or the callback. The trailing reserved arguments are 0. */
#ifndef QUILLMARK_USBPORT_H
#define QUILLMARK_USBPORT_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define USBPORT_MAX_USAGES 10

/* Which device to watch: vendor and product id, and the (usage, usage page)
 * pairs of the top-level collections to open. 23 little-endian 32-bit
 * fields, 92 bytes. All zero matches nothing. */
typedef struct USBPORT_FILTER {
  uint32_t dwVendorId;
  uint32_t dwProductId;
  uint32_t dwUsageCount; /* pairs in use, at most USBPORT_MAX_USAGES */
  struct {
    uint32_t dwUsage;
    uint32_t dwUsagePage;
  } usages[USBPORT_MAX_USAGES];
} USBPORT_FILTER;

#define USBPORT_INTERFACE_CLOSED 0u
#define USBPORT_INTERFACE_OPENED 1u

/* One interface (top-level collection) that opened or closed. 16 bytes. */
typedef struct DEVICE_STATE {
  uint32_t dwState;   /* USBPORT_INTERFACE_OPENED or USBPORT_INTERFACE_CLOSED */
  uint16_t wDeviceId; /* the interface's handle for usbport_Write; never 0 */
  uint8_t reserved1[4];
  uint16_t wUsage;
  uint16_t wUsagePage;
  uint8_t reserved2[2];
} DEVICE_STATE;

/* An input report: its report ID (0 when the interface does not number its
 * reports), then the report as the program reads it, the report ID first. */
typedef void (*USBPORT_INPUT_CALLBACK)(uint32_t reportId, const uint8_t* bytes, uint32_t length);

/* Delivers a notification to a window; see the threads note above. */
typedef void (*USBPORT_NOTIFIER)(uintptr_t window, uint32_t message, uintptr_t wParam,
                                 intptr_t lParam);

/* Registers how notifications reach a window; needed before usbport_Start. */
void usbport_SetNotifier(USBPORT_NOTIFIER notifier);

/* Copies the filter (null clears it); used from the next usbport_Start on. */
void usbport_SetFilter(const USBPORT_FILTER* filter, uint32_t reserved);

/* Sets the input callback; null removes it. Takes effect at once. */
void usbport_SetCallback(USBPORT_INPUT_CALLBACK callback, uint32_t reserved);

/* Starts watching: every matching interface present now and every one that
 * arrives later is opened and notified; its removal is notified too. Stops a
 * running watch first. Non-zero when the watch runs; 0 when no notifier is
 * registered or the back end cannot start (the reason goes to stderr when
 * QUILLMARK_DEBUG is set). */
int32_t usbport_Start(uintptr_t window, uint32_t message, uint32_t reserved);

/* Stops watching and closes every interface, without notifications. */
void usbport_Stop(uint32_t reserved);

/* Writes one output report to the interface with that device id. Non-zero
 * when the report was written; 0 for an unknown id, an interface that has
 * gone, or a report the interface cannot take. */
int32_t usbport_Write(uint32_t deviceId, const uint8_t* bytes, uint32_t length, uint32_t reserved);

/* The attached keyboard's firmware version (its USB release number), 0 when
 * none is attached. */
uint16_t usbport_GetVersion(uint32_t reserved);

#ifdef __cplusplus
}

static_assert(sizeof(USBPORT_FILTER) == 92, "the filter record is 23 32-bit fields");
static_assert(sizeof(DEVICE_STATE) == 16, "DEVICE_STATE is 16 bytes");
static_assert(offsetof(USBPORT_FILTER, usages) == 12);
static_assert(offsetof(DEVICE_STATE, wDeviceId) == 4);
static_assert(offsetof(DEVICE_STATE, wUsage) == 10);
static_assert(offsetof(DEVICE_STATE, wUsagePage) == 12);
#endif

#endif /* QUILLMARK_USBPORT_H */
