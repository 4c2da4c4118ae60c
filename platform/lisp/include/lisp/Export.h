/*
 * Marks the library's public classes and functions as visible to other modules.
 */
#pragma once
#define QVLISP_API __attribute__((visibility("default")))
