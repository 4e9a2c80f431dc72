# The charting library of the page's plot panel (platform/web/plots.js):
# uPlot from the npm registry, at the version package-lock.json pins,
# installed at build time into the build folder and copied into the site with
# its licence. The page loads it from the site; nothing is fetched while it runs.

set(BRELK_WEB_PLOTS_DIR ${CMAKE_SOURCE_DIR}/platform/web/plots)
set(BRELK_WEB_NPM_DIR ${CMAKE_BINARY_DIR}/plots)
set(BRELK_WEB_UPLOT_DIR ${BRELK_WEB_NPM_DIR}/node_modules/uplot)
# What the site gets, by the names the page uses.
set(BRELK_WEB_PLOT_FILES ${BRELK_WEB_SITE_DIR}/uplot.min.js ${BRELK_WEB_SITE_DIR}/uplot.min.css
                         ${BRELK_WEB_SITE_DIR}/uplot-LICENSE.txt)

find_program(BRELK_NPM npm REQUIRED)

# The site's plot files: the library, installed as the lock file says, and
# the panel's own script and style sheet. Target brelk_web_plots.
function(brelk_web_plot_files)
  configure_file(${BRELK_WEB_PLOTS_DIR}/package.json ${BRELK_WEB_NPM_DIR}/package.json COPYONLY)
  configure_file(${BRELK_WEB_PLOTS_DIR}/package-lock.json ${BRELK_WEB_NPM_DIR}/package-lock.json COPYONLY)
  add_custom_command(
    OUTPUT ${BRELK_WEB_PLOT_FILES}
    COMMAND ${BRELK_NPM} ci --ignore-scripts --no-audit --no-fund --loglevel=error
    COMMAND ${CMAKE_COMMAND} -E copy ${BRELK_WEB_UPLOT_DIR}/dist/uPlot.iife.min.js ${BRELK_WEB_SITE_DIR}/uplot.min.js
    COMMAND ${CMAKE_COMMAND} -E copy ${BRELK_WEB_UPLOT_DIR}/dist/uPlot.min.css ${BRELK_WEB_SITE_DIR}/uplot.min.css
    COMMAND ${CMAKE_COMMAND} -E copy ${BRELK_WEB_UPLOT_DIR}/LICENSE ${BRELK_WEB_SITE_DIR}/uplot-LICENSE.txt
    WORKING_DIRECTORY ${BRELK_WEB_NPM_DIR}
    DEPENDS ${BRELK_WEB_PLOTS_DIR}/package.json ${BRELK_WEB_PLOTS_DIR}/package-lock.json
    COMMENT "Installing the page's charting library (npm ci)"
    VERBATIM)
  add_custom_target(brelk_web_plots ALL DEPENDS ${BRELK_WEB_PLOT_FILES})
  configure_file(${BRELK_WEB_PAGE_DIR}/plots.js ${BRELK_WEB_SITE_DIR}/plots.js COPYONLY)
  configure_file(${BRELK_WEB_PAGE_DIR}/plots.css ${BRELK_WEB_SITE_DIR}/plots.css COPYONLY)
endfunction()

# The style sheets and scripts the page loads after its own, by their names in
# the site (platform/web/make_site.py writes their tags).
set(BRELK_WEB_PLOT_STYLES uplot.min.css plots.css)
set(BRELK_WEB_PLOT_SCRIPTS uplot.min.js plots.js)
