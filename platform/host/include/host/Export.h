/*
 * Marks host symbols as exported from their shared library, overriding `-fvisibility=hidden`.
 */
#pragma once
#define QVHOST_API __attribute__((visibility("default")))
