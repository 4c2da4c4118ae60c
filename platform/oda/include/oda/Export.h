/*
 * Defines the macro that keeps marked symbols exported under hidden default visibility.
 */
#pragma once
#define QVODA_API __attribute__((visibility("default")))
