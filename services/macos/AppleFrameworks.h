#pragma once

// Apple's framework headers on a Mac; in the Darwin cross build, whose SDK has none, our own declarations
// of the same calls (cmake/darwin/FrameworkDeclarations.h, which the toolchain names). Included only by the
// framework backends' own .cpp and .mm files, never by a header that the rest of the program sees.
#ifdef FRAMEWELL_FRAMEWORK_DECLARATIONS
#include FRAMEWELL_FRAMEWORK_DECLARATIONS
#else
#include <CoreFoundation/CoreFoundation.h>
#include <CoreGraphics/CoreGraphics.h>
#ifdef __OBJC__
#import <AppKit/AppKit.h>
#import <ServiceManagement/ServiceManagement.h>
#endif
#endif
