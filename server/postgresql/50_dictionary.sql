-- The data dictionary as the dictionary readers query it, by Oracle's view and column names, over
-- PostgreSQL's catalogue. Names come in upper case, as Oracle keeps them. A package is the set of routines
-- "pkg$proc" of one schema (docs/server.md); PostgreSQL keeps no package header apart from its
-- routines, so a package's "PACKAGE" source is the list of its routines' signatures and its "PACKAGE BODY"
-- their definitions. Routines are checked when they are created, so no compile errors are kept.
-- The views live in "public", which every session's search path holds.

CREATE OR REPLACE VIEW public.all_objects AS
    SELECT upper(n.nspname)::varchar(128) AS owner,
           upper(split_part(p.proname, '$', 1))::varchar(128) AS object_name,
           'PACKAGE'::varchar(23) AS object_type
    FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
    WHERE p.proname LIKE '%$%' AND n.nspname NOT IN ('pg_catalog', 'information_schema')
    GROUP BY n.nspname, split_part(p.proname, '$', 1)
    UNION ALL
    SELECT upper(n.nspname), upper(p.proname), CASE p.prokind WHEN 'p' THEN 'PROCEDURE' ELSE 'FUNCTION' END
    FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
    WHERE p.proname NOT LIKE '%$%' AND n.nspname NOT IN ('pg_catalog', 'information_schema')
      AND p.prokind IN ('f', 'p')
    UNION ALL
    SELECT upper(n.nspname), upper(c.relname),
           CASE c.relkind WHEN 'v' THEN 'VIEW' WHEN 'i' THEN 'INDEX' WHEN 'S' THEN 'SEQUENCE' ELSE 'TABLE' END
    FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
    WHERE c.relkind IN ('r', 'p', 'v', 'i', 'S') AND n.nspname NOT IN ('pg_catalog', 'information_schema')
      AND n.nspname NOT LIKE 'pg_toast%';

CREATE OR REPLACE VIEW public.user_objects AS
    SELECT object_name, object_type FROM public.all_objects WHERE owner = upper(current_schema());

CREATE OR REPLACE VIEW public.all_arguments AS
    SELECT upper(n.nspname)::varchar(128) AS owner,
           upper(split_part(p.proname, '$', 1))::varchar(128) AS package_name,
           upper(substr(p.proname, strpos(p.proname, '$') + 1))::varchar(128) AS object_name,
           upper(a.name)::varchar(128) AS argument_name,
           a.ord::integer AS position,
           upper(format_type(a.typ, NULL))::varchar(30) AS data_type,
           (CASE a.mode WHEN 'o' THEN 'OUT' WHEN 'b' THEN 'IN/OUT' ELSE 'IN' END)::varchar(9) AS in_out
    FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
    LEFT JOIN LATERAL unnest(coalesce(p.proallargtypes, p.proargtypes::oid[]), p.proargmodes, p.proargnames)
        WITH ORDINALITY AS a(typ, mode, name, ord) ON a.typ IS NOT NULL
    WHERE p.proname LIKE '%$%' AND n.nspname NOT IN ('pg_catalog', 'information_schema');

CREATE OR REPLACE VIEW public.user_arguments AS
    SELECT object_name, package_name, argument_name, position, data_type, in_out
    FROM public.all_arguments WHERE owner = upper(current_schema());

CREATE OR REPLACE VIEW public.all_source AS
    WITH routines AS (
        SELECT n.nspname, split_part(p.proname, '$', 1) AS pkg, p.oid, p.proname, p.prokind
        FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
        WHERE p.proname LIKE '%$%' AND n.nspname NOT IN ('pg_catalog', 'information_schema')),
    spec AS (
        SELECT nspname, pkg, 'PACKAGE'::text AS type,
               row_number() OVER (PARTITION BY nspname, pkg ORDER BY proname, oid) AS line,
               (CASE prokind WHEN 'p' THEN 'PROCEDURE ' ELSE 'FUNCTION ' END) ||
               upper(substr(proname, strpos(proname, '$') + 1)) ||
               '(' || pg_get_function_arguments(oid) || ');' AS text
        FROM routines),
    body AS (
        SELECT nspname, pkg, 'PACKAGE BODY'::text AS type,
               row_number() OVER (PARTITION BY nspname, pkg ORDER BY proname, oid, l.n) AS line, l.text
        FROM routines,
             LATERAL regexp_split_to_table(pg_get_functiondef(oid), E'\n') WITH ORDINALITY AS l(text, n))
    SELECT upper(nspname)::varchar(128) AS owner, upper(pkg)::varchar(128) AS name, type::varchar(12) AS type,
           line::integer AS line, text::varchar(4000) AS text
    FROM spec
    UNION ALL
    SELECT upper(nspname), upper(pkg), type, line::integer, text FROM body;

CREATE OR REPLACE VIEW public.user_source AS
    SELECT name, type, line, text FROM public.all_source WHERE owner = upper(current_schema());

CREATE OR REPLACE VIEW public.user_errors AS
    SELECT NULL::varchar(128) AS name, NULL::varchar(12) AS type, NULL::integer AS sequence,
           NULL::integer AS line, NULL::integer AS position, NULL::varchar(4000) AS text
    WHERE false;
