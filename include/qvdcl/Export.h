/*
 * Keeps marked functions exported even when the library hides symbols by default.
 */
#pragma once
#define QVDCL_API __attribute__((visibility("default")))
