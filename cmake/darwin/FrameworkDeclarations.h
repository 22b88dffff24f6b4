// Our own declarations of the framework calls that services/macos makes, for the Darwin cross build, whose
// SDK (Zig's) has libSystem's headers and no framework's. A Mac build compiles against Apple's headers
// instead (services/macos/AppleFrameworks.h chooses). Every declaration below is written from Apple's
// documentation of that call, with its signature and availability, and nothing is declared that the
// program does not use: a made-up method would compile here and link too (a selector is a string), so
// this file is what a Mac build proves right or wrong.
//
// Each library's part starts with a "// library: NAME" line. What a part declares with FRAMEWELL_IMPORT
// (C functions and exported constants) or @interface (classes) is what FrameworkSymbols.txt lists for that
// library, no more and no less: the cross build's configure step checks both ways (FrameworkStubs.cmake).
#pragma once

#include <mach/boolean.h>
#include <stdint.h>
#include <sys/types.h>

// C linkage keeps the names unmangled, so they match what the libraries export. Put before a
// variable without braces it also makes a declaration and not a definition, so constants such as
// kCFBooleanTrue come from the library.
#define FRAMEWELL_IMPORT extern "C"
// Clang compares the version with the deployment target: what was introduced later is linked
// weakly and should be used only behind an availability check.
#define FRAMEWELL_MACOS(version) __attribute__((availability(macos, introduced = version)))

// library: CoreFoundation

typedef const void* CFTypeRef;
typedef unsigned long CFTypeID;
typedef signed long CFIndex;
typedef unsigned char Boolean;
typedef unsigned char UInt8;
typedef unsigned int UInt32;
typedef UInt32 CFStringEncoding;
// The struct tags are never completed, so these types work only as pointers. Distinct tags stop a
// CFArrayRef from passing as a CFStringRef, while each converts by itself to CFTypeRef, a const
// void*.
typedef const struct __CFAllocator* CFAllocatorRef;
typedef const struct __CFString* CFStringRef;
typedef const struct __CFArray* CFArrayRef;
typedef const struct __CFBoolean* CFBooleanRef;
typedef const struct __CFDictionary* CFDictionaryRef;
typedef const struct __CFLocale* CFLocaleRef;
typedef const struct __CFTimeZone* CFTimeZoneRef;
typedef struct __CFDateFormatter* CFDateFormatterRef;
typedef struct __CFNotificationCenter* CFNotificationCenterRef;
// An untyped pointer: compare its CFGetTypeID with the wanted type's before casting it.
typedef CFTypeRef CFPropertyListRef;
typedef CFStringRef CFLocaleIdentifier;
typedef CFStringRef CFNotificationName;
typedef CFStringRef CFDateFormatterKey;
typedef double CFTimeInterval;
// Seconds on Core Foundation's own epoch, not Unix time; kCFAbsoluteTimeIntervalSince1970 is the
// distance between the two.
typedef CFTimeInterval CFAbsoluteTime;
typedef struct {
    CFIndex location;
    CFIndex length;
} CFRange;
// Left incomplete, which is enough to take the address of kCFTypeArrayCallBacks; copying one or
// asking its size would not compile.
typedef struct CFArrayCallBacks CFArrayCallBacks;
typedef void (*CFNotificationCallback)(CFNotificationCenterRef center, void* observer,
                                       CFNotificationName name, const void* object, CFDictionaryRef userInfo);

// Apple's CF_ENUM types are enumerations of their own in C++, CF_OPTIONS types plain integers: so here.
enum : CFStringEncoding { kCFStringEncodingUTF8 = 0x08000100 };
// The fixed underlying type is part of the calling convention: these values travel as a CFIndex, a
// long, not as an int.
enum CFDateFormatterStyle : CFIndex {
    kCFDateFormatterNoStyle = 0,
    kCFDateFormatterShortStyle = 1,
    kCFDateFormatterMediumStyle = 2,
};
enum CFNotificationSuspensionBehavior : CFIndex { CFNotificationSuspensionBehaviorDeliverImmediately = 4 };

// Inline, so it needs no symbol from the library and carries no FRAMEWELL_IMPORT.
inline CFRange CFRangeMake(CFIndex location, CFIndex length) {
    return CFRange{location, length};
}

// Balances a call with Create or Copy in its name. What a Get call returns is borrowed and must
// not be released, and passing null crashes.
FRAMEWELL_IMPORT void CFRelease(CFTypeRef cf);
FRAMEWELL_IMPORT CFTypeID CFGetTypeID(CFTypeRef cf);

FRAMEWELL_IMPORT CFTypeID CFStringGetTypeID(void);
// Returns null when the bytes are not valid in the encoding, so text from outside needs a check
// before use.
FRAMEWELL_IMPORT CFStringRef CFStringCreateWithBytes(CFAllocatorRef alloc, const UInt8* bytes,
                                                     CFIndex numBytes, CFStringEncoding encoding,
                                                     Boolean isExternalRepresentation);
// Counts UTF-16 units, neither bytes nor characters: one emoji outside the basic plane counts as
// 2.
FRAMEWELL_IMPORT CFIndex CFStringGetLength(CFStringRef theString);
// A worst case for sizing a buffer, without room for a terminator: a UTF-16 unit takes at most 3
// bytes in UTF-8, so 5 units need at most 15.
FRAMEWELL_IMPORT CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding);
// Returns how many UTF-16 units were converted; the byte count goes to usedBufLen. No terminating
// zero is written, and a lossByte of 0 stops at the first character that cannot be converted.
FRAMEWELL_IMPORT CFIndex CFStringGetBytes(CFStringRef theString, CFRange range, CFStringEncoding encoding,
                                          UInt8 lossByte, Boolean isExternalRepresentation, UInt8* buffer,
                                          CFIndex maxBufLen, CFIndex* usedBufLen);

FRAMEWELL_IMPORT CFTypeID CFArrayGetTypeID(void);
// With kCFTypeArrayCallBacks the array retains its values, so the caller may release its own
// references afterwards. With null callbacks it holds bare pointers.
FRAMEWELL_IMPORT CFArrayRef CFArrayCreate(CFAllocatorRef allocator, const void** values, CFIndex numValues,
                                          const CFArrayCallBacks* callBacks);
FRAMEWELL_IMPORT CFIndex CFArrayGetCount(CFArrayRef theArray);
// The value still belongs to the array: it is not to be released, and the index must be below
// CFArrayGetCount.
FRAMEWELL_IMPORT const void* CFArrayGetValueAtIndex(CFArrayRef theArray, CFIndex idx);
FRAMEWELL_IMPORT const CFArrayCallBacks kCFTypeArrayCallBacks;

FRAMEWELL_IMPORT CFTypeID CFBooleanGetTypeID(void);
FRAMEWELL_IMPORT Boolean CFBooleanGetValue(CFBooleanRef boolean);
FRAMEWELL_IMPORT const CFBooleanRef kCFBooleanTrue;
FRAMEWELL_IMPORT const CFBooleanRef kCFBooleanFalse;

// Null when the key has no value; otherwise the caller owns the result, which may be of any
// property list type.
FRAMEWELL_IMPORT CFPropertyListRef CFPreferencesCopyAppValue(CFStringRef key, CFStringRef applicationID);
// A null value removes the key. The change reaches permanent storage for certain only once
// CFPreferencesAppSynchronize has returned true.
FRAMEWELL_IMPORT void CFPreferencesSetAppValue(CFStringRef key, CFPropertyListRef value,
                                               CFStringRef applicationID);
FRAMEWELL_IMPORT Boolean CFPreferencesAppSynchronize(CFStringRef applicationID);

// A snapshot: a locale already held does not follow a later change in the settings, which
// kCFLocaleCurrentLocaleDidChangeNotification announces.
FRAMEWELL_IMPORT CFLocaleRef CFLocaleCopyCurrent(void);
FRAMEWELL_IMPORT CFLocaleRef CFLocaleCreate(CFAllocatorRef allocator, CFLocaleIdentifier localeIdentifier);
FRAMEWELL_IMPORT CFTimeZoneRef CFTimeZoneCreateWithName(CFAllocatorRef allocator, CFStringRef name,
                                                        Boolean tryAbbrev);
// The two styles are independent; kCFDateFormatterNoStyle for one of them leaves the date or the
// time out of the text.
FRAMEWELL_IMPORT CFDateFormatterRef CFDateFormatterCreate(CFAllocatorRef allocator, CFLocaleRef locale,
                                                          CFDateFormatterStyle dateStyle,
                                                          CFDateFormatterStyle timeStyle);
// The value's type depends on the key: kCFDateFormatterTimeZone takes a CFTimeZoneRef.
FRAMEWELL_IMPORT void CFDateFormatterSetProperty(CFDateFormatterRef formatter, CFStringRef key,
                                                 CFTypeRef value);
FRAMEWELL_IMPORT const CFDateFormatterKey kCFDateFormatterTimeZone;
FRAMEWELL_IMPORT CFStringRef CFDateFormatterCreateStringWithAbsoluteTime(CFAllocatorRef allocator,
                                                                         CFDateFormatterRef formatter,
                                                                         CFAbsoluteTime at);
// Subtract it from Unix seconds to get a CFAbsoluteTime: it is 978307200, so Unix time 978307260
// becomes 60.
FRAMEWELL_IMPORT const CFTimeInterval kCFAbsoluteTimeIntervalSince1970;

FRAMEWELL_IMPORT CFNotificationCenterRef CFNotificationCenterGetLocalCenter(void);
// The observer is not retained, only handed back to the callback, so it must be removed before the
// object behind it goes away.
FRAMEWELL_IMPORT void CFNotificationCenterAddObserver(CFNotificationCenterRef center, const void* observer,
                                                      CFNotificationCallback callBack, CFStringRef name,
                                                      const void* object,
                                                      CFNotificationSuspensionBehavior suspensionBehavior);
// Finds the registration by the observer pointer, so it takes the same one that was added.
FRAMEWELL_IMPORT void CFNotificationCenterRemoveObserver(CFNotificationCenterRef center, const void* observer,
                                                         CFNotificationName name, const void* object);
FRAMEWELL_IMPORT const CFNotificationName kCFLocaleCurrentLocaleDidChangeNotification;
FRAMEWELL_IMPORT const CFNotificationName kCFTimeZoneSystemTimeZoneDidChangeNotification;

// library: CoreGraphics

typedef uint32_t CGDirectDisplayID;
// Other error codes still fit the type because its underlying type is fixed, so compare with
// kCGErrorSuccess and do not expect a named value.
enum CGError : int32_t { kCGErrorSuccess = 0 };
typedef uint32_t CGDisplayChangeSummaryFlags;
typedef void (*CGDisplayReconfigurationCallBack)(CGDirectDisplayID display, CGDisplayChangeSummaryFlags flags,
                                                 void* userInfo);

// A bit to test with &, as other flags may be set too. The callback runs once with it before a
// change and again, without it, afterwards for each affected display.
enum : CGDisplayChangeSummaryFlags { kCGDisplayBeginConfigurationFlag = 1 << 0 };

// Writes at most maxDisplays entries; with a null array it only reports the count.
FRAMEWELL_IMPORT CGError CGGetActiveDisplayList(uint32_t maxDisplays, CGDirectDisplayID* activeDisplays,
                                                uint32_t* displayCount);
FRAMEWELL_IMPORT boolean_t CGDisplayIsInMirrorSet(CGDirectDisplayID display);
FRAMEWELL_IMPORT CGError CGDisplayRegisterReconfigurationCallback(CGDisplayReconfigurationCallBack callback,
                                                                  void* userInfo);
// Takes the same callback and userInfo pair that was registered.
FRAMEWELL_IMPORT CGError CGDisplayRemoveReconfigurationCallback(CGDisplayReconfigurationCallBack callback,
                                                                void* userInfo);
// Null when the caller has no window server session; otherwise the caller releases the dictionary.
FRAMEWELL_IMPORT CFDictionaryRef CGSessionCopyCurrentDictionary(void);

#ifdef __OBJC__

// library: objc

#if defined(__arm64__)
typedef bool BOOL;
#else
// Here a conversion keeps just the low 8 bits, so 256 becomes NO, while the bool of arm64 makes it
// YES. Compare with 0 before storing a wider number.
typedef signed char BOOL;
#endif
// Compiler literals of type BOOL, so that @YES boxes a boolean and not a plain integer.
#define YES __objc_yes
#define NO __objc_no
#define nil nullptr
typedef long NSInteger;
typedef unsigned long NSUInteger;

@protocol NSObject
@end

__attribute__((objc_root_class))
@interface NSObject<NSObject> {
    Class isa;
}
+ (instancetype)alloc;
+ (instancetype)new;
- (instancetype)init;
@end

// library: Foundation

@interface NSString : NSObject
@end

typedef NSString* NSNotificationName;

// Covariant, so an NSArray<NSURL*>* is accepted where an NSArray<NSObject*>* is wanted.
@interface NSArray<__covariant ObjectType> : NSObject
+ (instancetype)arrayWithObject:(ObjectType)anObject;
@property(readonly) NSUInteger count;
- (ObjectType)objectAtIndex:(NSUInteger)index;
@end

@interface NSURL : NSObject
+ (NSURL*)fileURLWithPath:(NSString*)path isDirectory:(BOOL)isDir;
// The getter is part of the declaration's meaning: reading fileURL must send isFileURL, the
// selector the class answers to.
@property(readonly, getter=isFileURL) BOOL fileURL;
// The characters belong to the URL, so copy them if they must outlive it; the attribute tells ARC
// to keep the URL alive while the pointer is in use.
@property(readonly) const char* fileSystemRepresentation __attribute__((objc_returns_inner_pointer));
@end

@interface NSError : NSObject
@property(readonly) NSInteger code;
@property(readonly, copy) NSString* localizedDescription;
@end

@interface NSNotification : NSObject
@end

@interface NSOperationQueue : NSObject
@end

@interface NSNotificationCenter : NSObject
- (id<NSObject>)addObserverForName:(NSNotificationName)name
                            object:(id)obj
                             queue:(NSOperationQueue*)queue
                        usingBlock:(void (^)(NSNotification* notification))block;
- (void)removeObserver:(id)observer;
@end

typedef UInt32 FourCharCode;
typedef FourCharCode AEEventClass;
typedef FourCharCode AEEventID;
// 'aevt' and 'rapp' (CoreServices' AppleEvents.h, which Apple's AppKit.h brings in).
enum : AEEventClass { kCoreEventClass = 0x61657674 };
enum : AEEventID { kAEReopenApplication = 0x72617070 };

@interface NSAppleEventDescriptor : NSObject
@end

@interface NSAppleEventManager : NSObject
+ (NSAppleEventManager*)sharedAppleEventManager;
- (void)setEventHandler:(id)handler
            andSelector:(SEL)handleEventSelector
          forEventClass:(AEEventClass)eventClass
             andEventID:(AEEventID)eventID;
- (void)removeEventHandlerForEventClass:(AEEventClass)eventClass andEventID:(AEEventID)eventID;
@end

// library: AppKit

enum NSApplicationActivationPolicy : NSInteger {
    NSApplicationActivationPolicyRegular = 0,
    NSApplicationActivationPolicyAccessory = 1,
    NSApplicationActivationPolicyProhibited = 2,
};
typedef NSString* NSPasteboardType;

@interface NSRunningApplication : NSObject
+ (instancetype)runningApplicationWithProcessIdentifier:(pid_t)pid;
@property(readonly) pid_t processIdentifier;
@property(readonly, copy) NSString* localizedName;
@property(readonly, copy) NSString* bundleIdentifier;
@property(readonly, copy) NSURL* bundleURL;
@property(readonly) NSApplicationActivationPolicy activationPolicy;
// Sends isTerminated, as with fileURL above. Both terminate methods only report whether the
// request was sent, so this is what tells that the application has gone.
@property(readonly, getter=isTerminated) BOOL terminated;
- (BOOL)terminate;
- (BOOL)forceTerminate;
@end

@interface NSWorkspaceOpenConfiguration : NSObject
+ (instancetype)configuration FRAMEWELL_MACOS(10.15);
@property(copy) NSArray<NSString*>* arguments FRAMEWELL_MACOS(10.15);
@property BOOL activates FRAMEWELL_MACOS(10.15);
@end

@interface NSWorkspace : NSObject
@property(class, readonly, strong) NSWorkspace* sharedWorkspace;
// Workspace notifications such as NSWorkspaceDidWakeNotification are posted here and not to the
// default center; an observer added elsewhere would never hear them.
@property(readonly, strong) NSNotificationCenter* notificationCenter;
@property(readonly, copy) NSArray<NSRunningApplication*>* runningApplications FRAMEWELL_MACOS(10.6);
- (void)activateFileViewerSelectingURLs:(NSArray<NSURL*>*)fileURLs FRAMEWELL_MACOS(10.6);
- (void)openApplicationAtURL:(NSURL*)applicationURL
               configuration:(NSWorkspaceOpenConfiguration*)configuration
           completionHandler:(void (^)(NSRunningApplication* app, NSError* error))completionHandler
    FRAMEWELL_MACOS(10.15);
@end

FRAMEWELL_IMPORT NSNotificationName const NSWorkspaceDidWakeNotification;

// Writing takes two steps in order: clearContents makes this program the owner of the pasteboard,
// and only then can setString:forType: succeed.
@interface NSPasteboard : NSObject
@property(class, readonly, strong) NSPasteboard* generalPasteboard;
- (NSInteger)clearContents FRAMEWELL_MACOS(10.6);
- (BOOL)setString:(NSString*)string forType:(NSPasteboardType)dataType;
@end

FRAMEWELL_IMPORT NSPasteboardType const NSPasteboardTypeString FRAMEWELL_MACOS(10.6);

// library: ServiceManagement

enum SMAppServiceStatus : NSInteger {
    SMAppServiceStatusNotRegistered = 0,
    SMAppServiceStatusEnabled = 1,
    // Registered, but it does not run until the user allows it in System Settings.
    SMAppServiceStatusRequiresApproval = 2,
    SMAppServiceStatusNotFound = 3,
} FRAMEWELL_MACOS(13.0);

// The version covers the whole class, so each use, the status included, belongs behind a check for
// macOS 13.
FRAMEWELL_MACOS(13.0)
@interface SMAppService : NSObject
@property(class, readonly) SMAppService* mainAppService;
@property(readonly) SMAppServiceStatus status;
- (BOOL)registerAndReturnError:(NSError**)error;
- (BOOL)unregisterAndReturnError:(NSError**)error;
@end

#endif // __OBJC__
