/*
 * Makes a declaration visible outside the shared library that defines it.
 */
#pragma once
#define QVCOM_API __attribute__((visibility("default")))
