/*
 * The FreeType modules of the browser build (tools/web_deps.sh puts this file in place of the
 * library's own module list): the TrueType driver and its tables for the UI font, glyph names,
 * the auto-hinter that light hinting uses, and the anti-aliased renderer. The other font
 * formats' drivers and renderers are left out, so nothing references their code and the
 * linker drops it.
 */
FT_USE_MODULE( FT_Module_Class, autofit_module_class )
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, psnames_module_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
