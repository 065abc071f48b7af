# Compiled-in resources of a module: manifests become a resource directory
# (tools/rcgen), and picture sources become PNG files with their manifest (tools/picgen).

# The labels of the pictures come from this file, not from fontconfig, so that every
# machine renders the same pixels.
set(ATELIER_PICTURE_FONT /usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf
    CACHE FILEPATH "Font of the labels on generated pictures")

# atelier_add_pictures(<manifest-var> SOURCE <pictures.txt> NAMES <names.txt>... [CLASS <n>])
# Renders every picture named in the name lists from the shared picture source and sets
# <manifest-var> to the manifest listing them. With CLASS, a "?" in a name stands for the
# screen-size class n and the pictures go to their own folder, so that each class renders
# in a run of its own, in parallel with the others.
function(atelier_add_pictures manifest_var)
  cmake_parse_arguments(ARG "" "SOURCE;CLASS" "NAMES" ${ARGN})
  set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/pictures)
  set(class_args "")
  if(DEFINED ARG_CLASS)
    set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/pictures-m${ARG_CLASS})
    set(class_args --class ${ARG_CLASS})
  endif()
  set(manifest ${out_dir}/pictures.rc)
  add_custom_command(
    OUTPUT ${manifest}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
            $<TARGET_FILE:picgen> ${ARG_SOURCE} ${out_dir} ${manifest} ${ATELIER_PICTURE_FONT}
            ${class_args} -- ${ARG_NAMES}
    DEPENDS picgen ${ARG_SOURCE} ${ARG_NAMES} ${ATELIER_PICTURE_FONT}
    COMMENT "Rendering pictures into ${out_dir}")
  set(${manifest_var} ${manifest} PARENT_SCOPE)
endfunction()

# atelier_add_resources(<target> MANIFESTS <manifest>...)
# Compiles the manifests' files into <target> as its resource directory g_ModuleResources.
function(atelier_add_resources target)
  cmake_parse_arguments(ARG "" "" "MANIFESTS" ${ARGN})
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp)
  set(depfile ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.d)
  add_custom_command(
    OUTPUT ${source}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:rcgen> ${source} ${depfile} ${ARG_MANIFESTS}
    DEPENDS rcgen ${ARG_MANIFESTS}
    DEPFILE ${depfile}
    COMMENT "Compiling the resources of ${target}")
  target_sources(${target} PRIVATE ${source})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/platform/include)
endfunction()
