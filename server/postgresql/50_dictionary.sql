-- The data dictionary as the dictionary readers query it, by Oracle's view and column names, over
-- PostgreSQL's catalogue. Names come in upper case, as Oracle keeps them. A package is the set of routines
-- "pkg$proc" of one schema (docs/server.md); PostgreSQL keeps no package header apart from its
-- routines, so a package's "PACKAGE" source is the list of its routines' signatures and its "PACKAGE BODY"
-- their definitions.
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


-- Compile errors by owner. PostgreSQL refuses a faulty routine when it is created, so nothing of its own
-- lands here; the table is where a check of the routines (a deployment's lint step) records what it
-- found, in Oracle's terms, for the errors reader to show.
CREATE TABLE IF NOT EXISTS public.dictionary_errors (
    owner    varchar(128) NOT NULL,
    name     varchar(128) NOT NULL,
    type     varchar(12) NOT NULL,
    sequence integer NOT NULL,
    line     integer NOT NULL,
    position integer NOT NULL,
    text     varchar(4000) NOT NULL,
    PRIMARY KEY (owner, name, type, sequence)
);

CREATE OR REPLACE VIEW public.all_errors AS
    SELECT owner, name, type, sequence, line, position, text FROM public.dictionary_errors;

CREATE OR REPLACE VIEW public.user_errors AS
    SELECT name, type, sequence, line, position, text FROM public.all_errors WHERE owner = upper(current_schema());

-- What the table reader asks of a table: its columns, its indexes, its primary key and the views that
-- read it.
CREATE OR REPLACE VIEW public.all_tab_columns AS
    SELECT upper(n.nspname)::varchar(128) AS owner, upper(c.relname)::varchar(128) AS table_name,
           upper(a.attname)::varchar(128) AS column_name,
           upper(format_type(a.atttypid, a.atttypmod))::varchar(106) AS data_type, a.attnum::integer AS column_id
    FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid JOIN pg_namespace n ON n.oid = c.relnamespace
    WHERE a.attnum > 0 AND NOT a.attisdropped AND c.relkind IN ('r', 'p', 'v')
      AND n.nspname NOT IN ('pg_catalog', 'information_schema');

CREATE OR REPLACE VIEW public.user_tab_columns AS
    SELECT table_name, column_name, data_type, column_id FROM public.all_tab_columns
    WHERE owner = upper(current_schema());

CREATE OR REPLACE VIEW public.all_indexes AS
    SELECT upper(n.nspname)::varchar(128) AS owner, upper(i.relname)::varchar(128) AS index_name,
           upper(n.nspname)::varchar(128) AS table_owner, upper(t.relname)::varchar(128) AS table_name,
           (CASE WHEN x.indisunique THEN 'UNIQUE' ELSE 'NONUNIQUE' END)::varchar(9) AS uniqueness
    FROM pg_index x JOIN pg_class i ON i.oid = x.indexrelid JOIN pg_class t ON t.oid = x.indrelid
    JOIN pg_namespace n ON n.oid = t.relnamespace
    WHERE n.nspname NOT IN ('pg_catalog', 'information_schema') AND n.nspname NOT LIKE 'pg_toast%';

CREATE OR REPLACE VIEW public.user_indexes AS
    SELECT index_name, table_name, uniqueness FROM public.all_indexes WHERE owner = upper(current_schema());

-- Primary-key constraints only, with their columns in key order.
CREATE OR REPLACE VIEW public.all_cons_columns AS
    SELECT upper(n.nspname)::varchar(128) AS owner, upper(k.conname)::varchar(128) AS constraint_name,
           upper(t.relname)::varchar(128) AS table_name, upper(a.attname)::varchar(128) AS column_name,
           c.ord::integer AS position, 'P'::varchar(1) AS constraint_type
    FROM pg_constraint k JOIN pg_class t ON t.oid = k.conrelid JOIN pg_namespace n ON n.oid = t.relnamespace
    CROSS JOIN LATERAL unnest(k.conkey) WITH ORDINALITY AS c(attnum, ord)
    JOIN pg_attribute a ON a.attrelid = t.oid AND a.attnum = c.attnum
    WHERE k.contype = 'p' AND n.nspname NOT IN ('pg_catalog', 'information_schema');

CREATE OR REPLACE VIEW public.user_cons_columns AS
    SELECT constraint_name, table_name, column_name, position, constraint_type FROM public.all_cons_columns
    WHERE owner = upper(current_schema());

-- Views and the relations they read.
CREATE OR REPLACE VIEW public.all_dependencies AS
    SELECT DISTINCT upper(vn.nspname)::varchar(128) AS owner, upper(v.relname)::varchar(128) AS name,
           'VIEW'::varchar(19) AS type, upper(tn.nspname)::varchar(128) AS referenced_owner,
           upper(t.relname)::varchar(128) AS referenced_name,
           (CASE t.relkind WHEN 'v' THEN 'VIEW' ELSE 'TABLE' END)::varchar(19) AS referenced_type
    FROM pg_depend d JOIN pg_rewrite r ON r.oid = d.objid JOIN pg_class v ON v.oid = r.ev_class
    JOIN pg_namespace vn ON vn.oid = v.relnamespace
    JOIN pg_class t ON t.oid = d.refobjid JOIN pg_namespace tn ON tn.oid = t.relnamespace
    WHERE d.classid = 'pg_rewrite'::regclass AND d.refclassid = 'pg_class'::regclass AND v.oid <> t.oid
      AND v.relkind = 'v' AND vn.nspname NOT IN ('pg_catalog', 'information_schema');

CREATE OR REPLACE VIEW public.user_dependencies AS
    SELECT name, type, referenced_owner, referenced_name, referenced_type FROM public.all_dependencies
    WHERE owner = upper(current_schema());
