# Features on one floor: a feature library never links another. They reach
# each other through the router by name, the entities and notifications;
# a link would let one include the other's headers, and the next change
# would copy it. Run at the end of configuring, over every feature
# library's link lines (however they were added), so the rule holds by
# itself. Test programs may link other features to register their screens.
set(ZAVO_FEATURE_LIBRARIES questions community knowledge account messages home shop coins media)

foreach(_feature ${ZAVO_FEATURE_LIBRARIES})
  if(NOT TARGET ${_feature})
    message(FATAL_ERROR "feature library ${_feature} is not built: update ZAVO_FEATURE_LIBRARIES")
  endif()
  set(_linked "")
  foreach(_property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
    get_target_property(_value ${_feature} ${_property})
    if(_value)
      list(APPEND _linked ${_value})
    endif()
  endforeach()
  foreach(_link ${_linked})
    # "$<LINK_ONLY:name>" and the like name the library last.
    string(REGEX REPLACE "^\\$<[A-Z_]+:(.*)>$" "\\1" _link "${_link}")
    if(NOT _link STREQUAL _feature AND _link IN_LIST ZAVO_FEATURE_LIBRARIES)
      message(FATAL_ERROR "The feature library ${_feature} links the feature library ${_link}. Features stay on "
        "one floor: make the other area's screen, view or action by name in the screen registry "
        "(frame/core/ZAVOScreenRegistry.h), or move the shared piece down into frame/ or service/.")
    endif()
  endforeach()
endforeach()
