/*
 * Keeps marked classes and functions exported when a library is built with hidden visibility.
 */
#pragma once
#define QVMFC_API __attribute__((visibility("default")))
