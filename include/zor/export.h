/* The collaboration library's export macro and C linkage. */
#ifndef ZOR_EXPORT_H
#define ZOR_EXPORT_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#include <wchar.h>
#include <stdarg.h>

#define ZOR_API __attribute__((visibility("default")))

#ifdef __cplusplus
#define ZOR_BEGIN_DECLS extern "C" {
#define ZOR_END_DECLS }
#else
#define ZOR_BEGIN_DECLS
#define ZOR_END_DECLS
#endif

#endif
