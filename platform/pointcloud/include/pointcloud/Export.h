/*
 * Makes marked declarations visible outside the shared library, even under hidden default
 * visibility.
 */
#pragma once
#define QVPOINTCLOUD_API __attribute__((visibility("default")))
