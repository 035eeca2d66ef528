# What the release packages are called and where the build puts them. The product's name,
# maker and version are read from the version record in res/Morvane.rc and the copyright
# notice from about/AboutSettings.h, so the packages say what the executable says.

set(_rc ${CMAKE_SOURCE_DIR}/res/Morvane.rc)
set(_settings ${CMAKE_SOURCE_DIR}/about/AboutSettings.h)
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_rc} ${_settings})

file(STRINGS ${_rc} _values REGEX "^[ \t]*VALUE \"[A-Za-z]+\", \"")
foreach(_line IN LISTS _values)
    if(_line MATCHES "VALUE \"([A-Za-z]+)\", \"([^\"]*)\"")
        set(_rc_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
    endif()
endforeach()
set(MORVANE_PRODUCT_NAME "${_rc_ProductName}")
set(MORVANE_MANUFACTURER "${_rc_CompanyName}")
set(MORVANE_VERSION "${_rc_ProductVersion}")
if(NOT MORVANE_VERSION MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+$" OR MORVANE_PRODUCT_NAME STREQUAL ""
   OR MORVANE_MANUFACTURER STREQUAL "")
    message(FATAL_ERROR "res/Morvane.rc: no ProductName, CompanyName and four-part ProductVersion found")
endif()

file(STRINGS ${_settings} _copyright REGEX "^#define MORVANE_COPYRIGHT \"")
string(REGEX REPLACE "^#define MORVANE_COPYRIGHT \"([^\"]*)\".*" "\\1" MORVANE_COPYRIGHT "${_copyright}")
file(STRINGS ${_settings} _site REGEX "kWebSiteAddress\\[\\] = L\"")
string(REGEX REPLACE ".*= L\"([^\"]*)\".*" "\\1" MORVANE_WEB_SITE "${_site}")
if(MORVANE_COPYRIGHT STREQUAL "" OR MORVANE_WEB_SITE STREQUAL "")
    message(FATAL_ERROR "about/AboutSettings.h: no MORVANE_COPYRIGHT or kWebSiteAddress found")
endif()

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(MORVANE_ARCH x64)
else()
    set(MORVANE_ARCH x86)
endif()

set(MORVANE_PACKAGE_DIR ${CMAKE_BINARY_DIR}/packaging)
# This build's installer package.
set(MORVANE_MSI ${MORVANE_PACKAGE_DIR}/Morvane-${MORVANE_VERSION}-${MORVANE_ARCH}.msi)
# The portable zip: the shipped 32-bit build only.
set(MORVANE_PORTABLE_ZIP ${MORVANE_PACKAGE_DIR}/Morvane-${MORVANE_VERSION}-portable.zip)

# A package of the next version that Windows Installer tells apart (it compares only the
# first three fields), for the upgrade tests; never shipped.
string(REGEX MATCH "^([0-9]+)\\.([0-9]+)\\.([0-9]+)" _ "${MORVANE_VERSION}")
math(EXPR _next_build "${CMAKE_MATCH_3} + 1")
set(MORVANE_NEXT_VERSION "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${_next_build}.0")
set(MORVANE_NEXT_MSI ${MORVANE_PACKAGE_DIR}/test/Morvane-${MORVANE_NEXT_VERSION}-${MORVANE_ARCH}.msi)

# The package managers' manifests of this build's packages, written for an example address by
# the build (tools/package writes the release's, for its real one): the package checks read
# them, and the install tests compare the installed product with them.
set(MORVANE_MANIFEST_INPUTS ${MORVANE_MSI})
if(MORVANE_ARCH STREQUAL x86)
    list(APPEND MORVANE_MANIFEST_INPUTS ${MORVANE_PORTABLE_ZIP})
endif()
set(MORVANE_TEST_MANIFESTS ${MORVANE_PACKAGE_DIR}/test/manifests)
set(MORVANE_TEST_INSTALLER_MANIFEST
    ${MORVANE_TEST_MANIFESTS}/winget/q/Quillfen/Morvane/${MORVANE_VERSION}/Quillfen.Morvane.installer.yaml)
