-- Sample rows for the sample program (brxdatasample): articles over more than two pages of the paging
-- view, names with Romanian letters in both forms, partners, and documents with their lines and lots. Run
-- once on an empty server; keys come from the sequences. D0007 is cancelled and D0008 blocked.
INSERT INTO brx.articol (id, denumire, pret, data_crt)
SELECT nextval('brx.seq_articol'),
       (ARRAY['Șurub', 'Şaibă', 'Țeavă', 'Ţiglă', 'ăncoră', 'Îmbinare', 'âmbră', 'Piuliță', 'cablu', 'Dop'])[1 + g % 10]
           || ' ' || lpad(g::text, 3, '0'),
       round((g * 7.31)::numeric % 500, 2),
       timestamp '2026-01-01 08:00' + g * interval '1 day 3 hours'
FROM generate_series(1, 120) g;

-- Names that a filter or a find must take literally: a quote, a percent sign and an underscore (CodXA
-- must not match a filter "_A").
INSERT INTO brx.articol (id, denumire, pret, data_crt)
SELECT nextval('brx.seq_articol'), n, 12.5, timestamp '2026-06-01 23:30'
FROM unnest(ARRAY['O''NEIL 121', 'Reducere 50% 122', 'Cod_A 123', 'CodXA 124']) n;

-- Partners, entered out of the order of their codes: a partner's key (id) is never its code (cod).
INSERT INTO brx.partener (id, cod, denumire, oras)
SELECT nextval('brx.seq_partener'), c, n, o
FROM (VALUES (412, 'Zeta', 'Timișoara'), (105, 'Alfa SRL', 'Cluj-Napoca'), (230, 'Bețiv SA', 'Iași'),
             (318, 'Ştefan PFA', 'Brașov'), (501, 'Omega Impex', 'Constanța'), (77, 'Delta Trans', 'Sibiu'),
             (640, 'Gama Construct', 'Oradea'), (256, 'Țesătoria Nouă', 'Arad')) AS p (c, n, o);

-- Each document names its partner by code as well; D0006 by a code no partner has, D0005 by none.
INSERT INTO brx.document (id, numar, partener, total, cod_partener)
SELECT nextval('brx.seq_document'), 'D' || lpad(g::text, 4, '0'),
       (ARRAY['Alfa SRL', 'Bețiv SA', 'Ştefan PFA', 'Zeta'])[1 + g % 4], g * 100.50,
       CASE g WHEN 5 THEN NULL WHEN 6 THEN 999 ELSE (ARRAY[105, 230, 318, 412])[1 + g % 4] END
FROM generate_series(1, 8) g;

INSERT INTO brx.document_linie (id, id_document, nr_crt, articol, cantitate, id_articol)
SELECT nextval('brx.seq_document_linie'), d.id, n, 'Articol ' || n, n * 1.250,
       (SELECT a.id FROM brx.articol a ORDER BY a.id OFFSET ((d.id % 7) * 3 + n) LIMIT 1)
FROM brx.document d, generate_series(1, 3) n;

INSERT INTO brx.document_lot (id, id_linie, lot, cantitate)
SELECT nextval('brx.seq_document_lot'), l.id, 'L' || l.nr_crt, l.cantitate
FROM brx.document_linie l WHERE l.nr_crt <> 2;

-- One document blocked and one cancelled: shown, never edited.
UPDATE brx.document SET anulat = 1 WHERE numar = 'D0007';
UPDATE brx.document SET blocat = 1 WHERE numar = 'D0008';

-- The sample's user (1) may configure the lists' columns.
INSERT INTO brixadmin.drepturi_user (cod_user, cod_extern, drepturi) VALUES (1, 'CONFIGGRILE', 1)
ON CONFLICT DO NOTHING;
